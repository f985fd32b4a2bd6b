#pragma once

#include "editor/PolledAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace tonewell
{
// A small pill on/off switch. Bound to an on/off parameter, a click flips the parameter as
// one gesture and the parameter's changes come back through the attachment; unbound, it
// keeps its own state and reports each change through `onChange`. Message thread.
class ZoneSwitch : public juce::Component,
                   public juce::SettableTooltipClient
{
public:
    ZoneSwitch() = default;
    ~ZoneSwitch() override;

    // Binds to an on/off parameter (replacing any earlier binding) and shows it at once.
    void attach (juce::RangedAudioParameter& parameter);

    // Flips the switch as a click does.
    void toggle();

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

    juce::Colour colour { 0xffff8a3d };
    juce::RangedAudioParameter* parameter = nullptr;
    std::unique_ptr<PolledAttachment> attachment;
    bool on = false;
    std::function<void (bool)> onChange;
};
} // namespace tonewell
