#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tonewell
{
class AmpProcessor;

// The editor of every amp product: its face, or the screen that says its art is missing.
// Defined by the face library (face/AmpFaceEditor.cpp), which links with this one.
juce::AudioProcessorEditor* makeAmpFaceEditor (AmpProcessor& processor);
} // namespace tonewell
