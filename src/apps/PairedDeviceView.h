#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace tonewell
{
// A device as a standalone program's player sees it: the real device's rate and block
// size, and always two inputs (the picker's pair) and two outputs. A JACK device's active
// channels are the ports wired at the moment, so they come and go while a user or a
// patchbay wires the program; preparing the processor for those counts would flip it to
// mono and back, resetting it each time. The view is only read while the player starts;
// it never opens, starts or stops anything. Lives only inside the real device's start callback.
class PairedDeviceView : public juce::AudioIODevice
{
public:
    explicit PairedDeviceView (juce::AudioIODevice& real);

    static constexpr int channels = 2;

    juce::StringArray getOutputChannelNames() override;
    juce::StringArray getInputChannelNames() override;
    juce::Array<double> getAvailableSampleRates() override;
    juce::Array<int> getAvailableBufferSizes() override;
    int getDefaultBufferSize() override;
    juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override;
    void close() override {}
    bool isOpen() override;
    void start (juce::AudioIODeviceCallback*) override {}
    void stop() override {}
    bool isPlaying() override;
    juce::String getLastError() override;
    int getCurrentBufferSizeSamples() override;
    double getCurrentSampleRate() override;
    int getCurrentBitDepth() override;
    juce::BigInteger getActiveOutputChannels() const override;
    juce::BigInteger getActiveInputChannels() const override;
    int getOutputLatencyInSamples() override;
    int getInputLatencyInSamples() override;

private:
    juce::AudioIODevice& device;
};
} // namespace tonewell
