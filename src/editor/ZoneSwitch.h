#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace tonewell
{
// A small pill on/off switch bound to an on/off parameter: a click flips the parameter as
// one gesture; the parameter's changes come back through the attachment. Message thread.
class ZoneSwitch : public juce::Component,
                   public juce::SettableTooltipClient
{
public:
    ZoneSwitch() = default;
    ~ZoneSwitch() override;

    // Binds to an on/off parameter (replacing any earlier binding) and shows it at once.
    void attach (juce::RangedAudioParameter& parameter);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

    juce::Colour colour { 0xffff8a3d };
    juce::RangedAudioParameter* parameter = nullptr;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    bool on = false;
    std::function<void (bool)> onChange;
};
} // namespace tonewell
