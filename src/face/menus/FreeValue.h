#pragma once

#include "editor/PolledSliderAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tonewell::phasermenu
{
// A slider inside a popup menu bound to a parameter; dragging it keeps the menu open. The
// menu owns it and deletes it when it closes, which ends the binding.
class FreeValue : public juce::PopupMenu::CustomComponent
{
public:
    explicit FreeValue (juce::RangedAudioParameter& parameter);
    ~FreeValue() override;

    void resized() override;
    void getIdealSize (int& width, int& height) override;

    juce::Slider slider;
    PolledSliderAttachment attachment;
};
} // namespace tonewell::phasermenu
