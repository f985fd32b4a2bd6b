// A small processor with one parameter of each kind the LV2 layer treats apart.
#pragma once

#include "devtools/BareProcessor.h"

namespace lv2test
{
// Tests in both files count on the layout here: four parameters, three of which get ports.
class PortFixture : public tonewell::devtools::BareProcessor
{
public:
    PortFixture()
    {
        // The order added is the port order: with a first port index of 5 the gate is 5, the
        // ceiling 6 and the choice 7. Tests index ports by these positions, so reordering breaks
        // them.
        addParameter (gate = new juce::AudioParameterBool ({ "gate_on", 1 }, "Gate", false));
        addParameter (ceiling = new juce::AudioParameterFloat ({ "limiter_ceiling", 1 }, "Limiter Ceiling",
                                                               juce::NormalisableRange<float> (-3.0f, -0.1f, 0.1f), -0.3f));
        // The quotes in the second label make the Turtle writer escape them.
        addParameter (stereo = new juce::AudioParameterChoice ({ "stereo_mode", 1 }, "Stereo", juce::StringArray { "Mono", "Wide \"air\"" }, 1));
        addParameter (bypass = new juce::AudioParameterBool ({ "bypass", 1 }, "Bypass", false));
    }

    const juce::String getName() const override { return "Port fixture"; }
    juce::AudioProcessorParameter* getBypassParameter() const override { return bypass; }

    // Not owned: addParameter hands each object to the processor, which deletes it.
    juce::AudioParameterBool* gate;
    juce::AudioParameterFloat* ceiling;
    juce::AudioParameterChoice* stereo;
    juce::AudioParameterBool* bypass;
};
} // namespace lv2test
