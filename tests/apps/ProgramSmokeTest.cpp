// Starts the built rig program and the LV2 plug-in as a user would: the program without
// any sound card, the program on a JACK server, and the plug-in in jalv on that server.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>

namespace
{
bool hasDisplay()
{
    const char* display = std::getenv ("DISPLAY");
    return display != nullptr && *display != 0;
}

juce::String shellQuote (const juce::String& s)
{
    return "'" + s.replace ("'", "'\\''") + "'";
}

// A private JACK server with a dummy (real-time paced) driver, stopped with the test.
struct DummyJack
{
    explicit DummyJack (const juce::String& serverName) : name (serverName)
    {
        setenv ("JACK_DEFAULT_SERVER", name.toRawUTF8(), 1);
        setenv ("JACK_NO_START_SERVER", "1", 1);
        server.start (juce::StringArray { "jackd", "-n", name, "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "256" });
        for (int i = 0; i < 50 && ! ports().contains ("system:playback_1"); ++i)
            juce::Thread::sleep (100);
    }

    ~DummyJack()
    {
        server.kill();
        unsetenv ("JACK_DEFAULT_SERVER");
    }

    juce::String ports (bool withConnections = false) const
    {
        juce::ChildProcess lsp;
        juce::StringArray args { "jack_lsp" };
        if (withConnections)
            args.add ("-c");
        if (! lsp.start (args))
            return {};
        return lsp.readAllProcessOutput();
    }

    bool waitForPort (const juce::String& port, int ms = 8000) const
    {
        for (int waited = 0; waited < ms; waited += 100)
        {
            if (ports().contains (port))
                return true;
            juce::Thread::sleep (100);
        }
        return false;
    }

    juce::String name;
    juce::ChildProcess server;
};

// Settings the standalone wrapper writes go to a temporary home.
struct TemporaryHome
{
    TemporaryHome()
    {
        dir.createDirectory();
        if (const char* old = std::getenv ("HOME"))
            previous = old;
        setenv ("HOME", dir.getFullPathName().toRawUTF8(), 1);
    }
    ~TemporaryHome()
    {
        setenv ("HOME", previous.toRawUTF8(), 1);
        dir.deleteRecursively();
    }
    juce::File dir { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("tonewell-home", "") };
    juce::String previous;
};
} // namespace

TEST (RigProgram, StartsAndStaysUpWithoutASoundCard)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";

    TemporaryHome home;
    setenv ("JACK_DEFAULT_SERVER", "tonewell-no-such-server", 1);
    setenv ("JACK_NO_START_SERVER", "1", 1);

    juce::ChildProcess program;
    ASSERT_TRUE (program.start (juce::StringArray { TONEWELL_PROGRAM }, juce::ChildProcess::wantStdErr));
    juce::Thread::sleep (3000);
    EXPECT_TRUE (program.isRunning()) << program.readAllProcessOutput();
    program.kill();
    unsetenv ("JACK_DEFAULT_SERVER");
}

TEST (RigProgram, StreamsThroughAJackServer)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";

    TemporaryHome home;
    DummyJack jack ("tonewell-test-program");
    ASSERT_TRUE (jack.ports().contains ("system:playback_1")) << "jackd did not start";

    juce::ChildProcess program;
    ASSERT_TRUE (program.start (juce::StringArray { TONEWELL_PROGRAM }));
    EXPECT_TRUE (jack.waitForPort ("Tonewell:out_1")) << jack.ports();

    // Its outputs are wired to the server's playback ports: audio is streaming.
    const auto connections = jack.ports (true);
    EXPECT_TRUE (connections.contains ("Tonewell:out_1\n   system:playback_1")) << connections;
    EXPECT_TRUE (program.isRunning());
    program.kill();
}

TEST (PluginInJalv, InstantiatesOnAJackServer)
{
    DummyJack jack ("tonewell-test-jalv");
    ASSERT_TRUE (jack.ports().contains ("system:playback_1")) << "jackd did not start";

    // jalv reads commands from standard input and quits at its end: keep it open.
    const juce::String command = "sleep 8 | LV2_PATH=" + shellQuote (TONEWELL_LV2_DIR) + " exec jalv -n tonewell-jalv "
                                 + shellQuote (TONEWELL_LV2_URI);
    juce::ChildProcess jalv;
    ASSERT_TRUE (jalv.start (juce::StringArray { "sh", "-c", command }));
    EXPECT_TRUE (jack.waitForPort ("tonewell-jalv:")) << jack.ports();
    jalv.kill();
}
