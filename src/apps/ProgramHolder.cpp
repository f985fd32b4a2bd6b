#include "apps/ProgramHolder.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>
// JUCE's public standalone classes (window, plug-in holder); they expect the modules above.
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace tonewell
{
ProgramHolder::ProgramHolder (juce::PropertySet* settings) : propertySet (settings) {}

bool ProgramHolder::midiInputEnabled (const juce::String& identifier)
{
    return juceHolder != nullptr && juceHolder->deviceManager.isMidiInputDeviceEnabled (identifier);
}

void ProgramHolder::enableMidiInput (const juce::String& identifier, bool on)
{
    if (juceHolder == nullptr)
        return;
    juceHolder->deviceManager.setMidiInputDeviceEnabled (identifier, on);
    // Kept with the device state, so the next start opens the same inputs.
    juceHolder->saveAudioDeviceState();
}
} // namespace tonewell
