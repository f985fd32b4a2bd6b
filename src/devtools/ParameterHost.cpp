/*
 * Builds a parameter tree from a list of switch ids, each switch on by default, plus a volume.
 */
#include "devtools/ParameterHost.h"

namespace tonewell::devtools
{
namespace
{
juce::AudioProcessorValueTreeState::ParameterLayout switches (const std::vector<const char*>& ids)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const char* id : ids)
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, id, true));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "volume", 1 }, "volume",
                                                             juce::NormalisableRange<float> (-12.0f, 12.0f, 0.1f), 0.0f));
    return layout;
}
} // namespace

// The volume is looked up in the tree, so the tree has to stay declared before it.
ParameterHost::ParameterHost (const std::vector<const char*>& switchIds)
    : tree (*this, nullptr, "HOST", switches (switchIds)), volume (tree.getParameter ("volume"))
{
    // Starts the volume at 3 dB, off its default; normalised, that is (3 + 12) / 24 = 0.625.
    volume->setValueNotifyingHost (volume->convertTo0to1 (3.0f));
}
} // namespace tonewell::devtools
