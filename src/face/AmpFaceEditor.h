#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace tonewell
{
class ProcessorFace;
}

namespace tonewell::face
{
// The art an amp product's face cannot do without, and the variable that may point its art
// at another folder.
struct FaceGate
{
    const char* product;
    const char* gateFile;
    const char* artVariable;
};

// The gate of an amp product by its name; null for a product without a face (the rig).
const FaceGate* faceGateFor (const juce::String& productName);

// Builds the face of a product whose gate art is installed.
using FaceBuilder = std::function<juce::AudioProcessorEditor* (ProcessorFace&, const FaceGate&)>;

// What an amp product's editor opens: the missing-data screen when its gate art is not
// installed, else the face the builder makes. A face that fails to build (or no builder)
// gives the plain parameter view, so the host lives on. Message thread.
juce::AudioProcessorEditor* openAmpFace (ProcessorFace& processor, const FaceBuilder& build);
} // namespace tonewell::face
