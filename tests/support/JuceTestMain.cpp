// GoogleTest main for tests that need JUCE: a message manager on the test thread, and
// every jassert turned into a test failure.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <memory>

namespace
{
struct FailOnJuceAssert : juce::Logger
{
    void logMessage (const juce::String& message) override
    {
        // The stack says who broke the assumption; a failure seen once in CI has nothing else.
        if (message.startsWith ("JUCE Assertion failure"))
            ADD_FAILURE() << message << "\n" << juce::SystemStats::getStackBacktrace();
        else
            std::fprintf (stderr, "%s\n", message.toRawUTF8());
    }
};

struct JuceEnvironment : ::testing::Environment
{
    void SetUp() override
    {
        // With no JUCEApplication, JUCE installs no X error handler; on a bare Xvfb the
        // first window would hit BadAtom and Xlib's default handler would exit.
        juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
        init = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        juce::Logger::setCurrentLogger (&logger);
    }

    void TearDown() override
    {
        juce::Logger::setCurrentLogger (nullptr);
        init.reset();
    }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> init;
    FailOnJuceAssert logger;
};
} // namespace

namespace
{
bool isUnset (const char* name)
{
    const char* value = std::getenv (name);
    return value == nullptr || *value == 0;
}

// Keeps the test process away from what this machine's user has: each test process gets
// a folder of its own, removed when it ends, and in it
// - the settings and data folder, unless the caller chose one;
// - a home, so the user's plug-in folders (~/.lv2, ~/.vst3), fonts, sound settings
//   (~/.asoundrc), documents, standalone settings (~/.config) and cache (~/.cache) are neither
//   read nor written;
// - a factory folder that does not exist, unless the caller chose one, so install data
//   on this machine does not change what a first start shows.
juce::File isolateFromTheMachine()
{
    const auto ownFolder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                               .getChildFile ("tonewell-test-" + juce::String (static_cast<int> (getpid())));
    if (isUnset ("TONEWELL_APP_SUPPORT"))
        setenv ("TONEWELL_APP_SUPPORT", ownFolder.getFullPathName().toRawUTF8(), 1);
    if (isUnset ("TONEWELL_FACTORY_DIR"))
        setenv ("TONEWELL_FACTORY_DIR", ownFolder.getChildFile ("no-factory").getFullPathName().toRawUTF8(), 1);

    // Without xvfb-run's own authority file, X finds its cookie in the real home.
    const auto realHome = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    if (isUnset ("XAUTHORITY") && realHome.getChildFile (".Xauthority").existsAsFile())
        setenv ("XAUTHORITY", realHome.getChildFile (".Xauthority").getFullPathName().toRawUTF8(), 1);
    const auto home = ownFolder.getChildFile ("home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_CONFIG_HOME");
    unsetenv ("XDG_DATA_HOME");
    // The cabinets a test builds are kept in its own cache, not the user's, and no test
    // finds one an earlier run kept.
    setenv ("XDG_CACHE_HOME", home.getChildFile (".cache").getFullPathName().toRawUTF8(), 1);
    return ownFolder;
}
} // namespace

int main (int argc, char** argv)
{
    const auto ownFolder = isolateFromTheMachine();

    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment());
    const int result = RUN_ALL_TESTS();
    ownFolder.deleteRecursively();
    return result;
}
