#include "apps/AmpApplication.h"
#include "apps/AmpProgram.h"
#include "apps/QuitOnSignal.h"
#include "appkit/AppSupport.h"
#include "appkit/CheckedProperties.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <iostream>

namespace tonewell
{
namespace
{
class AmpApplication : public juce::JUCEApplication
{
public:
    AmpApplication (juce::String programName, juce::String programVersion) : name (std::move (programName)), version (std::move (programVersion))
    {
        // Before the settings file's "~/.config" is resolved.
        vardo::appkit::settleHome();
        juce::PropertiesFile::Options options;
        options.applicationName = name;
        options.filenameSuffix = ".settings";
        options.folderName = "~/.config";
        properties.setStorageParameters (options);
        // JUCE's parser must not see a damaged settings file: it is checked first, and one
        // that cannot be read is kept aside and a fresh one started.
        readable = vardo::appkit::checkedProperties::clearUnreadable (options.getDefaultFile());
    }

    const juce::String getApplicationName() override { return name; }
    const juce::String getApplicationVersion() override { return version; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        // First, so that a request to end that comes while the window opens is heard too.
        quitOnSignal = std::make_unique<QuitOnSignal> ([this] { systemRequestedQuit(); });
        program = std::make_unique<AmpProgram> (name, readable ? properties.getUserSettings() : nullptr);
        program->getWindow().setVisible (true);
        // Said on the terminal for a start from a shell; the window opens as always, with no
        // dialog over it, so an interface can be chosen under Options.
        if (! program->hasAudioDevice())
            std::cerr << name << ": no audio device is open; choose one under Options > Audio/MIDI Settings\n";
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
    const juce::String name, version;
    juce::ApplicationProperties properties;
    bool readable = true;
    std::unique_ptr<AmpProgram> program;
    std::unique_ptr<QuitOnSignal> quitOnSignal;
};
} // namespace

juce::JUCEApplicationBase* createAmpApplication (const char* name, const char* version)
{
    return new AmpApplication (name, version);
}
} // namespace tonewell
