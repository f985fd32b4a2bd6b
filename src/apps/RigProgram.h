#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace juce
{
class StandaloneFilterWindow;
}

namespace tonewell
{
namespace standaloneInputs
{
class Picker;
}
class PickedAudio;

// The rig program without its application object: JUCE's standalone window and holder
// around the rig's processor, with the input picker between the audio interface and the
// rig. The application owns one; a test can own one in its own process and start it twice
// on the same settings, as a user who quits and starts again.
// Message thread only.
class RigProgram
{
public:
    // `settings` (the program's settings file) outlives the program.
    // `name` titles the window and names the program's JACK client.
    RigProgram (const juce::String& name, juce::PropertiesFile* settings);
    ~RigProgram();

    juce::StandaloneFilterWindow& getWindow() noexcept { return *window; }
    juce::AudioProcessor* getProcessor() const noexcept;
    juce::AudioDeviceManager& getDeviceManager() const noexcept;
    bool hasAudioDevice() const;

    // What the window's close button and a quit from the system do before the program
    // ends: the rig's state goes to the settings.
    void saveState();

private:
    std::unique_ptr<standaloneInputs::Picker> picker;
    std::unique_ptr<juce::StandaloneFilterWindow> window;
    std::unique_ptr<PickedAudio> audio;

    JUCE_DECLARE_NON_COPYABLE (RigProgram)
};
} // namespace tonewell
