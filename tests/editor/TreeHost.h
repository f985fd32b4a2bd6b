#pragma once

// A bare processor whose parameter tree holds exactly the parameters a test names, so the
// strip's rules can be checked against any product record and any set of switches.
#include "devtools/BareProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <initializer_list>
#include <memory>
#include <utility>

namespace tonewell::test
{
class TreeHost : public devtools::BareProcessor
{
public:
    // Boolean switches (id, on) and one trim-like float "level" in -24..24 dB.
    explicit TreeHost (std::initializer_list<std::pair<const char*, bool>> switches)
        : tree (*this, nullptr, "T", makeLayout (switches))
    {
    }

    // Any layout of its own.
    explicit TreeHost (juce::AudioProcessorValueTreeState::ParameterLayout layout) : tree (*this, nullptr, "T", std::move (layout)) {}

    juce::RangedAudioParameter& operator[] (const char* id) { return *tree.getParameter (id); }

    const juce::String getName() const override { return "TreeHost"; }

    juce::AudioProcessorValueTreeState tree;

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout (std::initializer_list<std::pair<const char*, bool>> switches)
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        for (const auto& [id, on] : switches)
            layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, id, on));
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "level", 1 }, "level",
                                                                 juce::NormalisableRange<float> (-24.0f, 24.0f), 0.0f));
        return layout;
    }
};

// Counts change gestures on a parameter.
struct GestureCount : juce::AudioProcessorParameter::Listener
{
    explicit GestureCount (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureCount() override { parameter.removeListener (this); }
    void parameterValueChanged (int, float) override { ++values; }
    void parameterGestureChanged (int, bool starting) override { (starting ? begins : ends) += 1; }

    juce::AudioProcessorParameter& parameter;
    int begins = 0;
    int ends = 0;
    int values = 0;
};

// A mouse event at a point of a component, as JUCE would deliver it.
inline juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                 juce::Point<float> downAt = { -1.0f, -1.0f }, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                             downAt.x < 0.0f ? position : downAt, now, clicks, false);
}
} // namespace tonewell::test
