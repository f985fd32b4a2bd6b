#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace tonewell::products
{
// One opened product behind the C entry: JUCE initialised for as long as it lives, and the
// processor of the product's code.
class ProductInstance
{
public:
    // Throws OpenFailure for an unknown code; nothing remains then.
    explicit ProductInstance (const char* code);

    juce::AudioProcessor& processor() noexcept { return *ownedProcessor; }

    // Runs one stereo block in place; prepares the processor when the rate or the block
    // size grows. Returns false for a bad block.
    bool process (float* left, float* right, int numSamples, double sampleRate);

private:
    juce::ScopedJuceInitialiser_GUI juceInitialiser; // first built, last released
    std::unique_ptr<juce::AudioProcessor> ownedProcessor;
    double preparedRate = 0.0;
    int preparedBlock = 0;
    juce::MidiBuffer noMidi;
};
} // namespace tonewell::products
