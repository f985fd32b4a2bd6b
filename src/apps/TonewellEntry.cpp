// The rig program's entry: JUCE's standalone holder asks for the processor here.
#include "processor/AmpProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new tonewell::AmpProcessor (tonewell::rigProduct());
}
