#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

namespace juce
{
class StandalonePluginHolder;
}

namespace tonewell
{
namespace standaloneInputs
{
class Picker;
}

// The audio path of a standalone program: device inputs -> input picker -> processor ->
// device outputs. The holder's own player is left without a processor; this one plays it,
// and, for a program played by MIDI, hands it the MIDI of the inputs switched on.
// Built and destroyed on the message thread; the callbacks run on the audio thread.
class PickedAudio : public juce::AudioIODeviceCallback
{
public:
    PickedAudio (juce::StandalonePluginHolder& holder, standaloneInputs::Picker& picker, bool takesMidi);
    ~PickedAudio() override;

    // Opens every input of the holder's interface, so the picker can offer and meter them all.
    static void openEveryInput (juce::StandalonePluginHolder& holder);

    // What a program prints when its device starts (before the device is wired, so whoever
    // watches the wiring also has the line).
    juce::String startLine;

    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;
    void audioDeviceIOCallbackWithContext (const float* const* in, int inCount, float* const* out, int outCount, int n,
                                           const juce::AudioIODeviceCallbackContext& context) override;

private:
    juce::StandalonePluginHolder& holder;
    standaloneInputs::Picker& picker;
    juce::AudioProcessorPlayer player;
    juce::AudioBuffer<float> routed { 2, 4096 };
    juce::AudioBuffer<float> spareOutputs { 2, 4096 };
    const bool takesMidi;

    JUCE_DECLARE_NON_COPYABLE (PickedAudio)
};
} // namespace tonewell
