#include "apps/ProgramBinding.h"

#include "processor/AmpProcessor.h"

namespace tonewell
{
juce::AudioProcessor* createBoundProcessor (const Product& (*record)())
{
    // AmpProcessor's own operator new aligns to 64 bytes; the storage comes before the
    // record is asked for, and the new-expression frees it if the record or the
    // construction throws.
    return new AmpProcessor (record());
}
} // namespace tonewell
