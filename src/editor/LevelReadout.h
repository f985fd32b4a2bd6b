#pragma once

#include "editor/PolledAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace tonewell
{
// A text field bound to one parameter: signed decibels with one decimal; typed values
// (a comma reads as a point) set the parameter in one gesture. Message thread.
class LevelReadout : public juce::Label
{
public:
    explicit LevelReadout (juce::RangedAudioParameter& parameter);
    ~LevelReadout() override;

    static juce::String textFor (float value);
    void applyTypedText (const juce::String& typed);

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void editorShown (juce::TextEditor* editor) override;

private:
    juce::RangedAudioParameter* parameter;
    std::unique_ptr<PolledAttachment> attachment;
};
} // namespace tonewell
