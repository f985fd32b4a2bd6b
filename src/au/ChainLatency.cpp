#include "au/ChainLatency.h"

#include "processor/AmpProcessor.h"

namespace tonewell::au
{
int chainLatencyOf (const juce::AudioProcessor* processor) noexcept
{
    const auto* amp = dynamic_cast<const AmpProcessor*> (processor);
    return amp != nullptr ? amp->getChainLatency() : -1;
}
} // namespace tonewell::au
