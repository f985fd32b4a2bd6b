#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace tonewell
{
class ProcessorFace;

// The seven ratios the compressor's chooser and transfer curve offer.
inline constexpr std::array<float, 7> compRatios { 1.5f, 2.0f, 3.0f, 4.0f, 5.0f, 7.0f, 10.0f };

// The compressor's static curve: output level in dB for an input level, for the character
// parameter's choice (Opto and Squash bend into the ratio over a wide knee, the others over
// an 8 dB soft knee), clamped to -60..0 dB.
float compStaticCurve (const juce::RangedAudioParameter* character, float inDb, float thresholdDb, float ratio);
float compStaticCurve (int characterIndex, float inDb, float thresholdDb, float ratio);

// "4:1", "1.5:1".
juce::String ratioText (float ratio);

// What the ratio chooser and the transfer curve share: the compressor's parameters and the
// bracket that makes one ratio edit one undo step (switching the compressor on).
// Message thread.
struct CompParams
{
    void bind (ProcessorFace& processor);
    void beginRatioEdit();
    void endRatioEdit();
    // Sets the ratio inside an open edit (clamped to the chooser's span).
    void setRatio (float ratio);
    float value (const juce::RangedAudioParameter* p, float fallback) const;

    ProcessorFace* processor = nullptr;
    juce::RangedAudioParameter* on = nullptr;
    juce::RangedAudioParameter* amount = nullptr;
    juce::RangedAudioParameter* character = nullptr;
    juce::RangedAudioParameter* ratio = nullptr;
    juce::RangedAudioParameter* threshold = nullptr;
    bool editing = false;
};
} // namespace tonewell
