// An amp program: JUCE's standalone window and plug-in holder around the product's
// processor. The holder keeps its device settings, state file and options dialog; the
// input picker takes over the audio path, and the MIDI of the inputs switched on in the
// MIDI panel (or the holder's own settings) plays the amp.
#include "apps/AmpProgram.h"
#include "apps/PickedAudio.h"
#include "apps/ProgramHolder.h"
#include "appkit/JackClientName.h"
#include "editor/InputPicker.h"

#include <juce_audio_utils/juce_audio_utils.h>
// JUCE's public standalone classes (window, plug-in holder); they expect the modules above.
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace tonewell
{
namespace
{
juce::AudioProcessorEditor* findEditor (juce::Component* c)
{
    if (c == nullptr)
        return nullptr;
    if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (c))
        return editor;
    for (auto* child : c->getChildren())
        if (auto* editor = findEditor (child))
            return editor;
    return nullptr;
}
} // namespace

AmpProgram::AmpProgram (const juce::String& name, juce::PropertiesFile* settings)
{
    // Before the holder opens the audio device: on JACK, the program's client and ports
    // carry its own name ("<name>:in_1"), so a patchbay tells the programs apart.
    vardo::appkit::setJackClientName (name.toRawUTF8());
    picker = std::make_unique<standaloneInputs::Picker> (settings);
    // Before the window: its console reads the holder's settings while it is built.
    holder = std::make_unique<ProgramHolder> (settings);
    window = std::make_unique<juce::StandaloneFilterWindow> (
        name, juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId), settings, false);

    auto& juceHolder = *window->getPluginHolder();
    holder->attach (&juceHolder);
    // Taken from the holder's player first, so the device's restart below does not prepare
    // the processor for the device's channels.
    juceHolder.player.setProcessor (nullptr);
    PickedAudio::openEveryInput (juceHolder);
    audio = std::make_unique<PickedAudio> (juceHolder, *picker, true);
    audio->startLine = name + ": audio running";
    juceHolder.deviceManager.addAudioCallback (audio.get());
}

AmpProgram::~AmpProgram()
{
    if (window != nullptr && audio != nullptr)
        window->getPluginHolder()->deviceManager.removeAudioCallback (audio.get());
    audio.reset();
    window.reset();
    holder.reset();
    picker.reset();
}

juce::AudioProcessor* AmpProgram::getProcessor() const noexcept
{
    return window->getPluginHolder()->processor.get();
}

juce::AudioDeviceManager& AmpProgram::getDeviceManager() const noexcept
{
    return window->getPluginHolder()->deviceManager;
}

juce::AudioProcessorEditor* AmpProgram::getEditor() const
{
    return findEditor (window->getContentComponent());
}

bool AmpProgram::hasAudioDevice() const
{
    return getDeviceManager().getCurrentAudioDevice() != nullptr;
}

void AmpProgram::saveState()
{
    window->getPluginHolder()->savePluginState();
}
} // namespace tonewell
