// Starts the built rig program and the LV2 plug-in as a user would: the program without
// any sound card, the program on a JACK server (and what it plays there), and the plug-in
// in jalv on that server.
#include "CheckoutPaths.h"
#include "JackSession.h"
#include "ProgramOutput.h"
#include "RigOnJack.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <chrono>
#include <cstdlib>

namespace
{
using namespace tonewell::test;

juce::String shellQuote (const juce::String& s)
{
    return "'" + s.replace ("'", "'\\''") + "'";
}

// What a failure of a program on JACK shows: the server's ports and connections, what the
// server and the program printed.
juce::String story (const DummyJack& jack, const RigOnJack& rig)
{
    return "the server's ports:\n" + jack.ports (true) + "\nthe server said:\n" + jack.output() + "\nthe program said:\n"
           + rig.soFar();
}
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
    ProgramOutput output (program);
    // It says why there is no sound instead of failing silently, and stays up after.
    EXPECT_TRUE (output.waitFor ("no audio device is open")) << output.soFar();
    juce::Thread::sleep (3000);
    EXPECT_TRUE (program.isRunning()) << output.soFar();
    unsetenv ("JACK_DEFAULT_SERVER");
}

TEST (RigProgram, OpensEveryInputOfTheInterfaceForThePicker)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";

    TemporaryHome home;
    DummyJack jack ("tonewell-test-picker", 4);
    ASSERT_TRUE (jack.running()) << "jackd did not start:\n" << jack.output();

    // All four inputs are open (the picker offers and meters each), and audio streams. A
    // program that never shows its ports fails here, with the story, well before the limit.
    RigOnJack rig;
    ASSERT_TRUE (rig.start ({ TONEWELL_PROGRAM }, [&jack] (const ProgramOutput&) { return jack.waitFor ("Tonewell:in_4", false, 15000); }))
        << story (jack, rig);
    EXPECT_TRUE (jack.waitFor ("Tonewell:out_1\n   system:playback_1", true)) << story (jack, rig);
    EXPECT_TRUE (rig.said().waitFor ("audio running")) << story (jack, rig);
    EXPECT_TRUE (rig.process().isRunning());
}

TEST (RigProgram, StreamsThroughAJackServer)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";

    TemporaryHome home;
    DummyJack jack ("tonewell-test-program");
    ASSERT_TRUE (jack.running()) << "jackd did not start:\n" << jack.output();

    // Its output is read as it comes, so a full pipe never stops it, and shown on a failure.
    RigOnJack rig;
    ASSERT_TRUE (rig.start ({ TONEWELL_PROGRAM }, [&jack] (const ProgramOutput&) { return jack.waitFor ("Tonewell:out_1", false, 15000); }))
        << story (jack, rig);

    // Its outputs get wired to the server's playback ports: audio is streaming. The
    // program may open the device more than once while it starts, so wait for the wiring.
    EXPECT_TRUE (jack.waitFor ("Tonewell:out_1\n   system:playback_1", true)) << story (jack, rig);
    EXPECT_TRUE (rig.process().isRunning());
}

// First start on a machine with nothing installed (empty factory folder, no device packs,
// no user files): a guitar played into the program comes out through the amp and a
// cabinet at about the level it went in, not as silence.
TEST (RigProgram, PlaysAGuitarNearUnityOnFirstStart)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";

    TemporaryHome home;
    const auto factory = home.dir.getChildFile ("factory");
    factory.createDirectory();
    setenv ("TONEWELL_FACTORY_DIR", factory.getFullPathName().toRawUTF8(), 1);
    // JUCE's standalone window mutes the input until the user unmutes it once; this user has.
    const auto settings = home.dir.getChildFile (".config").getChildFile ("Tonewell.settings");
    settings.getParentDirectory().createDirectory();
    settings.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<PROPERTIES>\n  <VALUE name=\"shouldMuteInput\" val=\"0\"/>\n</PROPERTIES>\n");

    DummyJack jack ("tonewell-test-sound");
    ASSERT_TRUE (jack.running()) << "jackd did not start:\n" << jack.output();

    // The program opens its device twice while it starts (JUCE's holder, then every input
    // for the picker), and the second open drops what was wired to the first one's ports:
    // wire once it says its own audio runs.
    RigOnJack rig;
    ASSERT_TRUE (rig.start ({ TONEWELL_PROGRAM }, [] (const ProgramOutput& said) { return said.waitFor ("audio running", 15000); }))
        << story (jack, rig);
    ASSERT_TRUE (jack.waitFor ("Tonewell:out_1\n   system:playback_1", true)) << story (jack, rig);

    JackProbe probe;
    ASSERT_TRUE (probe.isOpen());
    // Wired again while waiting for the level (a connection already made counts).
    const auto wired = [&probe] {
        return probe.connect ("tonewell-probe:out", "Tonewell:in_1", true) && probe.connect ("tonewell-probe:out", "Tonewell:in_2", true)
               && probe.connect ("Tonewell:out_1", "tonewell-probe:in", true);
    };
    ASSERT_TRUE (wired()) << jack.ports (true);

    // The cabinet is built in the background at first start: wait for the level, for at most
    // a minute, however slowly a busy machine gets there.
    double gainDb = -300.0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    while (std::chrono::steady_clock::now() < end)
    {
        juce::Thread::sleep (250);
        wired();
        gainDb = probe.lastSecondGainDb();
        if (std::abs (gainDb) < 6.0)
            break;
    }
    EXPECT_LT (std::abs (gainDb), 6.0) << "output level against the input, in dB";
    // A whole second of sound later it still plays at that level.
    EXPECT_TRUE (probe.waitForMore (48000, 30000)) << "the server stopped running the probe";
    EXPECT_LT (std::abs (probe.lastSecondGainDb()), 6.0) << "a second later";
    EXPECT_TRUE (rig.process().isRunning());
    rig.said().end();
    unsetenv ("TONEWELL_FACTORY_DIR");
}

TEST (PluginInJalv, InstantiatesOnAJackServer)
{
    DummyJack jack ("tonewell-test-jalv");
    ASSERT_TRUE (jack.running()) << "jackd did not start:\n" << jack.output();

    // jalv reads commands from standard input and quits at its end: keep it open.
    const juce::String command = "sleep 8 | LV2_PATH=" + shellQuote (TONEWELL_LV2_DIR) + " exec jalv -n tonewell-jalv "
                                 + shellQuote (TONEWELL_LV2_URI);
    juce::ChildProcess jalv;
    ASSERT_TRUE (jalv.start (juce::StringArray { "sh", "-c", command }));
    EXPECT_TRUE (jack.waitFor ("tonewell-jalv:")) << jack.ports();
    jalv.kill();
}
