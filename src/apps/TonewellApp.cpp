// The rig program's own application: JUCE's standalone window and plug-in holder around
// the rig's processor, with the input picker between the audio interface and the rig.
// The holder keeps its device settings, state file and options dialog; the picker takes
// over the audio path: the holder's player is left without a processor, and the
// picker's callback routes the chosen inputs into the rig and plays it.
#include "editor/InputPicker.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
// JUCE's public standalone classes (window, plug-in holder); they expect the modules above.
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <iostream>

namespace tonewell
{
namespace
{
// The audio path of the program: device inputs -> picker -> rig -> device outputs.
class PickedAudio : public juce::AudioIODeviceCallback
{
public:
    PickedAudio (juce::StandalonePluginHolder& h, standaloneInputs::Picker& p) : holder (h), picker (p)
    {
        player.setProcessor (holder.processor.get());
    }
    ~PickedAudio() override { player.setProcessor (nullptr); }

    void audioDeviceAboutToStart (juce::AudioIODevice* device) override
    {
        const auto names = device->getInputChannelNames();
        juce::StringArray active;
        const auto mask = device->getActiveInputChannels();
        for (int i = 0; i < names.size(); ++i)
            if (mask[i])
                active.add (names[i]);
        picker.deviceStarted (device->getName(), active, device->getCurrentSampleRate());
        routed.setSize (2, std::max (1, device->getCurrentBufferSizeSamples()));
        player.audioDeviceAboutToStart (device);
        // Said here, where the device starts (not on the audio callback), before the device
        // is wired, so whoever watches the wiring also has the line.
        std::cerr << "Tonewell: audio running\n";
    }

    void audioDeviceStopped() override
    {
        player.audioDeviceStopped();
        picker.deviceStopped();
    }

    void audioDeviceIOCallbackWithContext (const float* const* in, int inCount, float* const* out, int outCount, int n,
                                           const juce::AudioIODeviceCallbackContext& context) override
    {
        // Pieces of at most the prepared size; the device may hand over more at once.
        for (int start = 0; start < n;)
        {
            const int piece = std::min (n - start, routed.getNumSamples());
            std::array<const float*, standaloneInputs::maxInputs> inputs {};
            const int used = std::min (inCount, standaloneInputs::maxInputs);
            for (int i = 0; i < used; ++i)
                inputs[(size_t) i] = in[i] != nullptr ? in[i] + start : nullptr;
            picker.router.route (inputs.data(), used, routed.getWritePointer (0), routed.getWritePointer (1), piece);
            if (holder.muteInput.load())
                routed.clear (0, piece);

            std::array<float*, 64> outputs {};
            const int outs = std::min (outCount, 64);
            for (int o = 0; o < outs; ++o)
                outputs[(size_t) o] = out[o] + start;
            player.audioDeviceIOCallbackWithContext (routed.getArrayOfReadPointers(), 2, outputs.data(), outs, piece, context);
            start += piece;
        }
    }

private:
    juce::StandalonePluginHolder& holder;
    standaloneInputs::Picker& picker;
    juce::AudioProcessorPlayer player;
    juce::AudioBuffer<float> routed { 2, 4096 };
};

class TonewellApplication : public juce::JUCEApplication
{
public:
    TonewellApplication()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.folderName = "~/.config";
        properties.setStorageParameters (options);
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        auto* settings = properties.getUserSettings();
        picker = std::make_unique<standaloneInputs::Picker> (settings);
        window = std::make_unique<juce::StandaloneFilterWindow> (
            getApplicationName(), juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            settings, false);

        auto& holder = *window->getPluginHolder();
        // Every input of the interface is opened, so the picker can offer and meter them all.
        auto setup = holder.deviceManager.getAudioDeviceSetup();
        if (auto* device = holder.deviceManager.getCurrentAudioDevice())
        {
            setup.useDefaultInputChannels = false;
            setup.inputChannels.setRange (0, device->getInputChannelNames().size(), true);
            holder.deviceManager.setAudioDeviceSetup (setup, true);
        }
        holder.player.setProcessor (nullptr);
        audio = std::make_unique<PickedAudio> (holder, *picker);
        holder.deviceManager.addAudioCallback (audio.get());

        window->setVisible (true);
        if (holder.deviceManager.getCurrentAudioDevice() == nullptr)
        {
            // Said in the window, where the player looks, and on the terminal for a start
            // from a shell; the program stays open so an interface can be chosen.
            const juce::String text = "No audio device is open. Choose one under Options > Audio/MIDI Settings.";
            std::cerr << "Tonewell: no audio device is open; choose one under Options > Audio/MIDI Settings\n";
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "No audio device", text, "OK", window.get());
        }
    }

    void shutdown() override
    {
        if (window != nullptr && audio != nullptr)
            window->getPluginHolder()->deviceManager.removeAudioCallback (audio.get());
        audio.reset();
        window.reset();
        picker.reset();
        properties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (window != nullptr)
            window->getPluginHolder()->savePluginState();
        quit();
    }

private:
    juce::ApplicationProperties properties;
    std::unique_ptr<standaloneInputs::Picker> picker;
    std::unique_ptr<juce::StandaloneFilterWindow> window;
    std::unique_ptr<PickedAudio> audio;
};
} // namespace
} // namespace tonewell

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new tonewell::TonewellApplication();
}
