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
class ProgramHolder;

// One amp program without its application object: JUCE's standalone window and holder
// around the program's one product, its console as the window's content, the input picker
// between the audio interface and the amp, and the holder as the console sees it (its
// settings, the MIDI inputs). The application owns one; a benchmark or test can own one in
// its own process. Message thread only.
class AmpProgram
{
public:
    // `settings` (the program's settings file) outlives the program; null runs without one.
    // `name` titles the window and names the program's JACK client.
    AmpProgram (const juce::String& name, juce::PropertiesFile* settings);
    ~AmpProgram();

    juce::StandaloneFilterWindow& getWindow() noexcept { return *window; }
    juce::AudioProcessor* getProcessor() const noexcept;
    juce::AudioDeviceManager& getDeviceManager() const noexcept;
    // The editor in the window (the product's console), or null.
    juce::AudioProcessorEditor* getEditor() const;
    bool hasAudioDevice() const;

    // What the window's close button and a quit from the system do before the program
    // ends: the amp's state goes to the settings.
    void saveState();

private:
    std::unique_ptr<standaloneInputs::Picker> picker;
    std::unique_ptr<ProgramHolder> holder;
    std::unique_ptr<juce::StandaloneFilterWindow> window;
    std::unique_ptr<PickedAudio> audio;

    JUCE_DECLARE_NON_COPYABLE (AmpProgram)
};
} // namespace tonewell
