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
        if (message.startsWith ("JUCE Assertion failure"))
            ADD_FAILURE() << message;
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

int main (int argc, char** argv)
{
    // Never let a test write into the user's own settings or data folders: each test
    // process gets a folder of its own, removed when it ends.
    juce::File ownFolder;
    const char* appSupport = std::getenv ("TONEWELL_APP_SUPPORT");
    if (appSupport == nullptr || *appSupport == 0)
    {
        ownFolder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                        .getChildFile ("tonewell-test-" + juce::String (static_cast<int> (getpid())));
        setenv ("TONEWELL_APP_SUPPORT", ownFolder.getFullPathName().toRawUTF8(), 1);
    }

    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment());
    const int result = RUN_ALL_TESTS();
    if (ownFolder != juce::File())
        ownFolder.deleteRecursively();
    return result;
}
