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
    return layout;
}
} // namespace

ParameterHost::ParameterHost (const std::vector<const char*>& switchIds) : tree (*this, nullptr, "HOST", switches (switchIds))
{
}
} // namespace tonewell::devtools
