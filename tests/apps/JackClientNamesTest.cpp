// Each program on a JACK server under a name of its own, as a patchbay, a session manager
// or a saved connection set sees it: the rig program as "Tonewell", each amp program as
// its product, a second copy of one as JACK numbers it. And JUCE's device scan, in the
// test's process, leaves out the ports of the client it names and lists the others.
#include "CheckoutPaths.h"
#include "JackSession.h"
#include "ProgramOutput.h"
#include "RigOnJack.h"

#include "appkit/JackClientName.h"

#include <gtest/gtest.h>
#include <juce_audio_devices/juce_audio_devices.h>

#include <chrono>
#include <memory>
#include <set>
#include <vector>

namespace
{
using namespace tonewell::test;

// The clients with ports on the server, by the names JACK gave them.
std::set<juce::String> clientsOf (const DummyJack& jack)
{
    std::set<juce::String> clients;
    // A port is "client:port" without spaces; what jack_lsp says when it cannot reach the
    // server has spaces and is no port.
    for (const auto& line : juce::StringArray::fromLines (jack.ports()))
        if (line.contains (":") && ! line.containsChar (' '))
            clients.insert (line.upToFirstOccurrenceOf (":", false, false));
    return clients;
}

juce::String listed (const std::set<juce::String>& names)
{
    juce::StringArray all;
    for (const auto& name : names)
        all.add (name);
    return all.joinIntoString (" ");
}

// The clients on the server once they are `expected`, or as they are after `ms`. Waited for:
// a listing on a busy machine may fail, and a program reads its device's rates through
// passing clients of its own name while it starts.
juce::String settledClients (const DummyJack& jack, const std::set<juce::String>& expected, int ms = 30000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (ms);
    auto clients = clientsOf (jack);
    while (clients != expected && std::chrono::steady_clock::now() < end)
    {
        juce::Thread::sleep (100);
        clients = clientsOf (jack);
    }
    return listed (clients);
}

// The rig program and the five amp programs, each with the name it gives itself.
struct Program
{
    juce::String file, name;
};

std::vector<Program> everyProgram()
{
    std::vector<Program> programs { { TONEWELL_RIG_PROGRAM, "Tonewell" } };
    for (const auto& relative : juce::StringArray::fromTokens (TONEWELL_AMP_PROGRAM_FILES, "|", ""))
    {
        const juce::String file = inBuildDir (relative.toRawUTF8());
        programs.push_back ({ file, juce::File (file).getFileName() });
    }
    return programs;
}

// Starts `file` on the test's server and waits until it has said its audio runs (the last
// of its device's opens while it starts) and `client` has its first output there.
struct Started
{
    Started (const DummyJack& jack, const juce::String& file, const juce::String& name, const juce::String& client)
    {
        up = program.start ({ file }, [&] (const ProgramOutput& said) {
            return said.waitFor (name + ": audio running", 15000) && jack.waitFor (client + ":out_1", false, 15000);
        });
    }

    RigOnJack program;
    bool up = false;
};

// What a failure shows: the server's ports, what the server and the program said.
juce::String story (const DummyJack& jack, const Started& started)
{
    return "the server's ports:\n" + jack.ports() + "\nthe server said:\n" + jack.output() + "\nthe program said:\n"
           + started.program.soFar();
}
// Scans until the server's own ports show as a device both ways, for at most `ms`: on a
// busy machine the scan's client may give up before the server answers it.
bool scanFindsTheServer (juce::AudioIODeviceType& type, int ms = 30000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (ms);
    for (;;)
    {
        type.scanForDevices();
        if (type.getDeviceNames (true).contains ("system") && type.getDeviceNames (false).contains ("system"))
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        juce::Thread::sleep (100);
    }
}
} // namespace

TEST (JackClientNames, EachProgramRegistersUnderItsOwnNameAndASecondCopyAsJackNumbersIt)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";

    TemporaryHome home;
    DummyJack jack ("tonewell-test-names");
    ASSERT_TRUE (jack.running()) << "jackd did not start:\n" << jack.output();

    const auto programs = everyProgram();
    ASSERT_EQ (programs.size(), 6u);
    // One after the other, each up before the next starts, and all running side by side.
    std::vector<std::unique_ptr<Started>> running;
    std::set<juce::String> expected { "system" };
    for (const auto& program : programs)
    {
        SCOPED_TRACE (program.name);
        running.push_back (std::make_unique<Started> (jack, program.file, program.name, program.name));
        ASSERT_TRUE (running.back()->up) << story (jack, *running.back());
        expected.insert (program.name);
        // Its inputs too, under the same name: one client per program.
        EXPECT_TRUE (jack.waitFor (program.name + ":in_1\n")) << jack.ports();
    }
    // No program took another's name (JACK would have numbered the later one).
    EXPECT_EQ (settledClients (jack, expected), listed (expected));

    // A second MossdenAmp: JACK numbers the name the first one holds.
    const auto& mossden = programs[1];
    ASSERT_EQ (mossden.name, "MossdenAmp");
    Started second (jack, mossden.file, mossden.name, "MossdenAmp-01");
    ASSERT_TRUE (second.up) << story (jack, second);
    expected.insert ("MossdenAmp-01");
    EXPECT_EQ (settledClients (jack, expected), listed (expected));

    // All asked to quit at once, then each waited for as it goes.
    second.program.said().requestEnd();
    for (auto& started : running)
        started->program.said().requestEnd();
}

// The device code the programs run, here in the test's process: a client JUCE opens has the
// name set last ("Tonewell" before any), and a scan made while it is open lists the server's
// own ports but not that client's.
TEST (JackClientNames, TheDeviceScanLeavesOutTheClientItNames)
{
    DummyJack jack ("tonewell-test-scan");
    ASSERT_TRUE (jack.running()) << "jackd did not start:\n" << jack.output();

    // In this order: the first case is a client of a process that never named one.
    const char* const names[] = { nullptr, "MossdenAmp" };
    for (const char* name : names)
    {
        vardo::appkit::setJackClientName (name);
        const juce::String client = name != nullptr ? name : "Tonewell";
        SCOPED_TRACE (client);
        EXPECT_EQ (juce::String (vardo::appkit::jackClientName()), client);

        std::unique_ptr<juce::AudioIODeviceType> jackType (juce::AudioIODeviceType::createAudioIODeviceType_JACK());
        ASSERT_NE (jackType, nullptr);
        ASSERT_TRUE (scanFindsTheServer (*jackType));
        std::unique_ptr<juce::AudioIODevice> device (jackType->createDevice ("system", "system"));
        ASSERT_NE (device, nullptr);
        juce::BigInteger two;
        two.setRange (0, 2, true);
        ASSERT_EQ (device->open (two, two, 48000.0, 256), juce::String());
        ASSERT_TRUE (jack.waitFor (client + ":out_1\n")) << jack.ports();

        ASSERT_TRUE (scanFindsTheServer (*jackType));
        for (const bool inputs : { true, false })
        {
            const auto devices = jackType->getDeviceNames (inputs);
            EXPECT_FALSE (devices.contains (client)) << devices.joinIntoString (", ");
        }
        device->close();
    }
}
