// Port values reaching the parameters, and the editor's changes reaching the host.
#include "PortFixture.h"
#include "au/lv2/EditorPortWriter.h"
#include "au/lv2/ParameterPorts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using tonewell::au::lv2::EditorPortWriter;
using tonewell::au::lv2::ParameterPorts;

namespace
{
// The host's side: one float per parameter port, connected as a host connects them, and
// the port writes the UI sends it.
struct Host
{
    lv2test::PortFixture processor;
    ParameterPorts ports { processor };
    std::vector<float> values { -1.0f, -1.0f, -1.0f };
    std::vector<std::pair<std::uint32_t, float>> writes;
    EditorPortWriter writer { ports, record, this };

    Host()
    {
        // Defaults, as a host reads them from the Turtle.
        values = { 0.0f, -0.3f, 1.0f };
        for (std::uint32_t i = 0; i < values.size(); ++i)
            EXPECT_TRUE (ports.connect (ParameterPorts::firstPortIndex (processor) + i, &values[i]));
    }

    static void record (void* self, std::uint32_t index, std::uint32_t size, std::uint32_t protocol, const void* data)
    {
        EXPECT_EQ (size, sizeof (float));
        EXPECT_EQ (protocol, 0u);
        static_cast<Host*> (self)->writes.emplace_back (index, *static_cast<const float*> (data));
    }
};
} // namespace

TEST (ParameterPorts, PortsFollowTheWrappersAndLeaveItsOwnAlone)
{
    lv2test::PortFixture processor;
    ParameterPorts ports (processor);
    EXPECT_EQ (ParameterPorts::firstPortIndex (processor), 5u) << "no audio ports, then JUCE's five";
    EXPECT_EQ (ports.size(), 3u) << "no port for the bypass";
    float value = 0.0f;
    EXPECT_FALSE (ports.connect (4, &value)) << "JUCE's enabled port";
    EXPECT_TRUE (ports.connect (7, &value));
    EXPECT_FALSE (ports.connect (8, &value));
}

// What the host moves reaches the parameter; what it leaves alone never overrides a
// value the plug-in set itself; a value that is not a number is no setting.
TEST (ParameterPorts, HostChangesReachTheParameters)
{
    Host host;
    host.ports.applyHostChanges();
    EXPECT_FLOAT_EQ (host.processor.ceiling->get(), -0.3f);

    host.values[1] = -2.4f;
    host.values[2] = 0.0f;
    host.ports.applyHostChanges();
    EXPECT_NEAR (host.processor.ceiling->get(), -2.4f, 1e-5f);
    EXPECT_EQ (host.processor.stereo->getIndex(), 0);

    host.processor.ceiling->setValueNotifyingHost (host.processor.ceiling->convertTo0to1 (-1.0f));
    host.ports.applyHostChanges();
    EXPECT_NEAR (host.processor.ceiling->get(), -1.0f, 1e-5f) << "an unchanged port overrode the plug-in";

    for (const float bad : { std::nanf (""), INFINITY })
    {
        host.values[1] = bad;
        host.ports.applyHostChanges();
        EXPECT_NEAR (host.processor.ceiling->get(), -1.0f, 1e-5f);
    }
}

// A state restored before the first block keeps its values under ports the host left at
// their defaults (a session saved before the parameters were ports); later moves apply.
TEST (ParameterPorts, RestoredStateOutlivesUnreadDefaults)
{
    Host host;
    host.processor.ceiling->setValueNotifyingHost (host.processor.ceiling->convertTo0to1 (-2.4f)); // what the state restored
    host.ports.adoptAfterRestore();
    host.ports.applyHostChanges();
    EXPECT_NEAR (host.processor.ceiling->get(), -2.4f, 1e-5f) << "the host's default replaced the restored value";

    host.values[1] = -1.0f;
    host.ports.applyHostChanges();
    EXPECT_NEAR (host.processor.ceiling->get(), -1.0f, 1e-5f);

    // A change the host makes after the restore (before or after the next block) is its own.
    host.processor.ceiling->setValueNotifyingHost (host.processor.ceiling->convertTo0to1 (-2.4f));
    host.ports.adoptAfterRestore();
    host.values[1] = -0.5f;
    host.ports.applyHostChanges();
    EXPECT_NEAR (host.processor.ceiling->get(), -0.5f, 1e-5f);
}

// The host's values arrive in the blocks after a restore; the restored state lands later and
// writes its own over them. Once it is in, the ports the host moved win again; those it
// left alone keep the state's values.
TEST (ParameterPorts, PortsMovedAfterARestoreWinOverTheStateLandingLater)
{
    Host host;
    host.ports.applyHostChanges();
    host.ports.adoptAfterRestore();
    host.values[1] = -1.5f; // the session's value, given with the first block
    host.ports.applyHostChanges();
    EXPECT_NEAR (host.processor.ceiling->get(), -1.5f, 1e-5f);

    // The restored state lands: the ceiling it held, and the gate switched on.
    host.processor.ceiling->setValueNotifyingHost (host.processor.ceiling->convertTo0to1 (-2.4f));
    host.processor.gate->setValueNotifyingHost (1.0f);
    host.ports.applyHostChanges();
    host.ports.reapplyMovedSinceRestore();
    EXPECT_NEAR (host.processor.ceiling->get(), -1.5f, 1e-5f) << "the host shows -1.5";
    EXPECT_TRUE (host.processor.gate->get()) << "a port the host left alone took the state's value";

    // Only once: a later change of the plug-in's own stays.
    host.processor.ceiling->setValueNotifyingHost (host.processor.ceiling->convertTo0to1 (-2.0f));
    host.ports.reapplyMovedSinceRestore();
    EXPECT_NEAR (host.processor.ceiling->get(), -2.0f, 1e-5f);
}

// Ports a host connects only when it first runs the plug-in are judged at that first read.
TEST (ParameterPorts, PortsConnectedAfterARestoreKeepItsValues)
{
    lv2test::PortFixture processor;
    ParameterPorts ports (processor);
    processor.ceiling->setValueNotifyingHost (processor.ceiling->convertTo0to1 (-2.4f));
    ports.adoptAfterRestore();
    float values[] = { 0.0f, -0.3f, 1.0f };
    for (std::uint32_t i = 0; i < 3; ++i)
        ports.connect (ParameterPorts::firstPortIndex (processor) + i, &values[i]);
    ports.applyHostChanges();
    EXPECT_NEAR (processor.ceiling->get(), -2.4f, 1e-5f);
    values[1] = -1.0f;
    ports.applyHostChanges();
    EXPECT_NEAR (processor.ceiling->get(), -1.0f, 1e-5f);
}

// The editor's changes go to the host once each, its own values never come back, and
// nothing is sent before a block read the host's values.
TEST (EditorPortWriter, SendsTheEditorsChangesOnly)
{
    Host host;
    const auto ceilingPort = ParameterPorts::firstPortIndex (host.processor) + 1;
    const auto setCeiling = [&] (float dB) { host.processor.ceiling->setValueNotifyingHost (host.processor.ceiling->convertTo0to1 (dB)); };

    setCeiling (-1.0f);
    host.writer.writeEditorChanges();
    EXPECT_TRUE (host.writes.empty()) << "sent before the host's values were read";

    host.ports.applyHostChanges(); // the host's -0.3 is taken over
    host.writer.writeEditorChanges();
    EXPECT_TRUE (host.writes.empty()) << "sent back what the host set";

    setCeiling (-2.0f);
    host.writer.writeEditorChanges();
    host.writer.writeEditorChanges();
    ASSERT_EQ (host.writes.size(), 1u) << "one write per change";
    EXPECT_EQ (host.writes[0].first, ceilingPort);
    EXPECT_NEAR (host.writes[0].second, -2.0f, 1e-5f);

    // The host takes the write into its port, then automation moves it elsewhere.
    host.values[1] = -2.0f;
    host.ports.applyHostChanges();
    host.values[1] = -0.5f;
    host.ports.applyHostChanges();
    host.writer.writeEditorChanges();
    EXPECT_EQ (host.writes.size(), 1u) << "sent back the host's automation";

    setCeiling (-2.0f); // the user goes back to the value written before
    host.writer.writeEditorChanges();
    ASSERT_EQ (host.writes.size(), 2u);
    EXPECT_NEAR (host.writes[1].second, -2.0f, 1e-5f);
}
