// An amp program's entry: JUCE's standalone holder asks for the processor here. Each
// program is built with its own record (TONEWELL_PROGRAM_RECORD) and holds no other product.
#include "apps/ProgramBinding.h"
#include "products/MossdenProduct.h"
#include "products/SolvaneProduct.h"
#include "products/WherryProducts.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return tonewell::createBoundProcessor (TONEWELL_PROGRAM_RECORD);
}
