#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tonewell
{
struct Product;
class ProcessorFace;
} // namespace tonewell

namespace tonewell::ui
{
// What an amp product says when its shared data folder (with the face art) is missing:
// the product, the folder this build reads, and how to put it there.
juce::String missingFolderMessage (const char* name);

// The plain editor shown instead of the amp face when the product's art is not installed.
// The processor plays on behind it. Message thread.
class FactoryMissingEditor : public juce::AudioProcessorEditor
{
public:
    explicit FactoryMissingEditor (ProcessorFace& processor);

    void paint (juce::Graphics& g) override;

private:
    const Product* product;
};
} // namespace tonewell::ui
