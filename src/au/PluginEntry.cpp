// The plug-in bundle's entry. It opens the rig product until the amp products join it.
#include "processor/AmpProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new tonewell::AmpProcessor (tonewell::rigProduct());
}
