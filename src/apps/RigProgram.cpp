// The rig program: JUCE's standalone window and plug-in holder around the rig's processor,
// with the input picker between the audio interface and the rig. The holder keeps its
// device settings, state file and options dialog; the picker takes over the audio path:
// the holder's player is left without a processor, and the picker's callback routes the
// chosen inputs into the rig and plays it.
#include "apps/RigProgram.h"
#include "apps/PickedAudio.h"
#include "rigwindow/AmpEditor.h"
#include "appkit/JackClientName.h"
#include "editor/InputPicker.h"
#include "exports/WebFaceplate.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>
// JUCE's public standalone classes (window, plug-in holder); they expect the modules above.
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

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

RigProgram::RigProgram (const juce::String& name, juce::PropertiesFile* settings)
{
    // Before the holder opens the audio device: on JACK, the program's client and ports
    // carry its own name ("<name>:in_1"), so a patchbay tells the programs apart.
    vardo::appkit::setJackClientName (name.toRawUTF8());
    picker = std::make_unique<standaloneInputs::Picker> (settings);
    window = std::make_unique<juce::StandaloneFilterWindow> (
        name, juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId), settings, false);

    auto& holder = *window->getPluginHolder();
    // Taken from the holder's player first, so the device's restart below does not prepare
    // the processor for the device's channels.
    holder.player.setProcessor (nullptr);
    PickedAudio::openEveryInput (holder);
    audio = std::make_unique<PickedAudio> (holder, *picker, false);
    audio->startLine = "Tonewell: audio running";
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
