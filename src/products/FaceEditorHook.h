#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tonewell
{
class ProcessorFace;

// The editor of every amp product: its face, or the screen that says its art is missing.
// Defined by the console library (console/ConsoleFactory.cpp), which the products'
// library links in its interface: a product record needs its console.
juce::AudioProcessorEditor* makeAmpFaceEditor (ProcessorFace& processor);
} // namespace tonewell
