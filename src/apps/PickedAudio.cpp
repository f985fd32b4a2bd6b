#include "apps/PickedAudio.h"
#include "apps/PairedDeviceView.h"
#include "editor/InputPicker.h"

// JUCE's public standalone classes (window, plug-in holder); they expect the modules above.
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <array>
#include <iostream>

namespace tonewell
{
PickedAudio::PickedAudio (juce::StandalonePluginHolder& h, standaloneInputs::Picker& p, bool midi)
    : holder (h), picker (p), takesMidi (midi)
{
    player.setProcessor (holder.processor.get());
    if (takesMidi)
    {
        // The MIDI of every input switched on comes to the player that plays the processor.
        holder.deviceManager.removeMidiInputDeviceCallback ({}, &holder.player);
        holder.deviceManager.addMidiInputDeviceCallback ({}, &player);
    }
}

PickedAudio::~PickedAudio()
{
    if (takesMidi)
        holder.deviceManager.removeMidiInputDeviceCallback ({}, &player);
    player.setProcessor (nullptr);
}

void PickedAudio::openEveryInput (juce::StandalonePluginHolder& holder)
{
    auto setup = holder.deviceManager.getAudioDeviceSetup();
    if (auto* device = holder.deviceManager.getCurrentAudioDevice())
    {
        setup.useDefaultInputChannels = false;
        setup.inputChannels.setRange (0, device->getInputChannelNames().size(), true);
        holder.deviceManager.setAudioDeviceSetup (setup, true);
    }
}

void PickedAudio::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    const auto names = device->getInputChannelNames();
    juce::StringArray active;
    const auto mask = device->getActiveInputChannels();
    for (int i = 0; i < names.size(); ++i)
        if (mask[i])
            active.add (names[i]);
    picker.deviceStarted (device->getName(), active, device->getCurrentSampleRate());
    const int block = std::max (1, device->getCurrentBufferSizeSamples());
    routed.setSize (PairedDeviceView::channels, block);
    spareOutputs.setSize (PairedDeviceView::channels, block);
    // The processor always plays the picker's pair into two outputs, however many of the
    // device's channels are active (or, on JACK, wired) at the moment.
    PairedDeviceView view (*device);
    player.audioDeviceAboutToStart (&view);
    if (startLine.isNotEmpty())
        std::cerr << startLine << "\n";
}

void PickedAudio::audioDeviceStopped()
{
    player.audioDeviceStopped();
    picker.deviceStopped();
}

void PickedAudio::audioDeviceIOCallbackWithContext (const float* const* in, int inCount, float* const* out, int outCount, int n,
                                                    const juce::AudioIODeviceCallbackContext& context)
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

        // A missing output plays into a spare channel; outputs past the pair stay silent.
        std::array<float*, PairedDeviceView::channels> outputs {};
        for (int o = 0; o < PairedDeviceView::channels; ++o)
            outputs[(size_t) o] = o < outCount && out[o] != nullptr ? out[o] + start : spareOutputs.getWritePointer (o);
        player.audioDeviceIOCallbackWithContext (routed.getArrayOfReadPointers(), PairedDeviceView::channels, outputs.data(),
                                                 PairedDeviceView::channels, piece, context);
        for (int o = PairedDeviceView::channels; o < outCount; ++o)
            if (out[o] != nullptr)
                juce::FloatVectorOperations::clear (out[o] + start, piece);
        start += piece;
    }
}
} // namespace tonewell
