// The rig program: JUCE's standalone window and plug-in holder around the rig's processor,
// with the input picker between the audio interface and the rig. The holder keeps its
// device settings, state file and options dialog; the picker takes over the audio path:
// the holder's player is left without a processor, and the picker's callback routes the
// chosen inputs into the rig and plays it.
#include "apps/RigProgram.h"
#include "editor/AmpEditor.h"
#include "editor/InputPicker.h"
#include "exports/WebFaceplate.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>
// JUCE's public standalone classes (window, plug-in holder); they expect the modules above.
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <array>
#include <iostream>

namespace tonewell
{
namespace
{
// The rig editor inside the window's content, or null.
AmpEditor* findEditor (juce::Component* c)
{
    if (c == nullptr)
        return nullptr;
    if (auto* editor = dynamic_cast<AmpEditor*> (c))
        return editor;
    for (auto* child : c->getChildren())
        if (auto* editor = findEditor (child))
            return editor;
    return nullptr;
}
} // namespace

// The audio path of the program: device inputs -> picker -> rig -> device outputs.
class RigProgram::PickedAudio : public juce::AudioIODeviceCallback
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

RigProgram::RigProgram (const juce::String& name, juce::PropertiesFile* settings)
{
    picker = std::make_unique<standaloneInputs::Picker> (settings);
    window = std::make_unique<juce::StandaloneFilterWindow> (
        name, juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId), settings, false);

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

    // The developer exports, when their variables ask for them.
    if (auto* editor = findEditor (window->getContentComponent()))
        WebFaceplate::startFromEnvironment (*editor);
}

RigProgram::~RigProgram()
{
    if (window != nullptr && audio != nullptr)
        window->getPluginHolder()->deviceManager.removeAudioCallback (audio.get());
    audio.reset();
    window.reset();
    picker.reset();
}

juce::AudioProcessor* RigProgram::getProcessor() const noexcept
{
    return window->getPluginHolder()->processor.get();
}

juce::AudioDeviceManager& RigProgram::getDeviceManager() const noexcept
{
    return window->getPluginHolder()->deviceManager;
}

bool RigProgram::hasAudioDevice() const
{
    return getDeviceManager().getCurrentAudioDevice() != nullptr;
}

void RigProgram::saveState()
{
    window->getPluginHolder()->savePluginState();
}
} // namespace tonewell
