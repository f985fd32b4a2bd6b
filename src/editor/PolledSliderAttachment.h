#pragma once

#include "editor/PolledAttachment.h"

namespace tonewell
{
// A slider bound to a parameter as juce::SliderParameterAttachment binds it (the
// parameter's range, texts and default on the slider; a drag is one gesture), through a
// PolledAttachment: the slider follows automation from the message thread only.
// Message thread.
class PolledSliderAttachment : private juce::Slider::Listener
{
public:
    PolledSliderAttachment (juce::RangedAudioParameter& parameter, juce::Slider& slider, juce::UndoManager* undoManager = nullptr);
    ~PolledSliderAttachment() override;

    void sendInitialUpdate();

private:
    void show (float value);
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

    juce::Slider& slider;
    PolledAttachment attachment;
    bool showing = false;

    JUCE_DECLARE_NON_COPYABLE (PolledSliderAttachment)
};
} // namespace tonewell
