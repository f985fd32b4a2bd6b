// The rig program's own application around `RigProgram`: settings file, start and quit.
#include "apps/QuitOnSignal.h"
#include "apps/RigProgram.h"
#include "appkit/AppSupport.h"
#include "appkit/CheckedProperties.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <iostream>

namespace tonewell
{
namespace
{
class TonewellApplication : public juce::JUCEApplication
{
public:
    TonewellApplication()
    {
        // Before the settings file's "~/.config" is resolved.
        vardo::appkit::settleHome();
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.folderName = "~/.config";
        properties.setStorageParameters (options);
        // JUCE's parser must not see a damaged settings file: it is checked first, and one
        // that cannot be read is kept aside and a fresh one started.
        readable = vardo::appkit::checkedProperties::clearUnreadable (options.getDefaultFile());
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        // First, so that a request to end that comes while the window opens is heard too.
        quitOnSignal = std::make_unique<QuitOnSignal> ([this] { systemRequestedQuit(); });
        program = std::make_unique<RigProgram> (getApplicationName(), readable ? properties.getUserSettings() : nullptr);
        program->getWindow().setVisible (true);
        // Said on the terminal for a start from a shell; the window opens as always, with no
        // dialog over it, so an interface can be chosen under Options.
        if (! program->hasAudioDevice())
            std::cerr << "Tonewell: no audio device is open; choose one under Options > Audio/MIDI Settings\n";
    }

    void shutdown() override
    {
        quitOnSignal.reset();
        program.reset();
        properties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (program != nullptr)
            program->saveState();
        quit();
    }

private:
    juce::ApplicationProperties properties;
    bool readable = true;
    std::unique_ptr<RigProgram> program;
    std::unique_ptr<QuitOnSignal> quitOnSignal;
};
} // namespace
} // namespace tonewell

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new tonewell::TonewellApplication();
}
