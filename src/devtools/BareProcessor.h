#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tonewell::devtools
{
// An audio processor that does nothing, so a parameter tree can be owned outside the real
// processor: the gallery draws panels of records no processor layout carries, and tests
// check panels and layouts against trees of their own.
class BareProcessor : public juce::AudioProcessor
{
public:
    BareProcessor() = default;
    explicit BareProcessor (const BusesProperties& buses) : juce::AudioProcessor (buses) {}

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};
} // namespace tonewell::devtools
