// The MorrowgateAmp program started with the cabin's developer switches, as a developer runs
// it, in a temporary home without a sound card, on the tests' cabin art: the snapshot pair
// and the tour log, after which the program quits by itself. Needs a display (xvfb-run).
#include "CabinArtFolder.h"
#include "CheckoutPaths.h"
#include "JackSession.h"

#include <gtest/gtest.h>

namespace tonewell::solvane::test
{
namespace
{
struct ProgramRun
{
    ProgramRun()
    {
        home.point ("JACK_DEFAULT_SERVER", "tonewell-no-such-server");
        home.point ("JACK_NO_START_SERVER", "1");
        home.point ("SOLVANE_ART_DIR", cabinArtFolder().getFullPathName());
    }

    bool start() { return program.start (juce::StringArray { TONEWELL_SOLVANE_PROGRAM }, juce::ChildProcess::wantStdErr | juce::ChildProcess::wantStdOut); }

    tonewell::test::TemporaryHome home;
    juce::ChildProcess program;
};
} // namespace

TEST (SolvaneProgram, TheSnapshotWritesBothScalesAndQuits)
{
    if (! tonewell::test::hasDisplay())
        GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";
    ProgramRun run;
    const auto folder = run.home.dir.getChildFile ("snapshot");
    run.home.point ("SOLVANE_SNAPSHOT", folder.getFullPathName());
    ASSERT_TRUE (run.start());
    ASSERT_TRUE (run.program.waitForProcessToFinish (60000)) << "the program quits after the snapshot";
    EXPECT_EQ (run.program.getExitCode(), 0u);
    const auto one = juce::ImageFileFormat::loadFrom (folder.getChildFile ("face-1x.png"));
    const auto two = juce::ImageFileFormat::loadFrom (folder.getChildFile ("face-2x.png"));
    ASSERT_TRUE (one.isValid() && two.isValid());
    EXPECT_EQ (two.getWidth(), 2 * one.getWidth());
    EXPECT_EQ (two.getHeight(), 2 * one.getHeight());
    // The cabin painted itself into the still: the dashboard's colour below the windows.
    const auto below = one.getPixelAt (one.getWidth() * 700 / 1672, one.getHeight() * 750 / 941);
    const auto dashboard = setColour (0);
    EXPECT_TRUE (std::abs (below.getRed() - dashboard.getRed()) <= 24 && std::abs (below.getGreen() - dashboard.getGreen()) <= 24
                 && std::abs (below.getBlue() - dashboard.getBlue()) <= 24)
        << below.toDisplayString (true);
}

TEST (SolvaneProgram, TheTourLogsFiveLinesAndQuits)
{
    if (! tonewell::test::hasDisplay())
        GTEST_SKIP() << "needs a display (the tests run under xvfb-run)";
    ProgramRun run;
    const auto log = run.home.dir.getChildFile ("tour.txt");
    log.replaceWithText ("earlier\r\n");
    run.home.point ("SOLVANE_TOUR", log.getFullPathName());
    ASSERT_TRUE (run.start());
    ASSERT_TRUE (run.program.waitForProcessToFinish (90000)) << "the program quits after the tour's end";
    EXPECT_EQ (run.program.getExitCode(), 0u);
    juce::StringArray lines;
    lines.addLines (log.loadFileAsString());
    lines.removeEmptyStrings();
    ASSERT_EQ (lines.size(), 6) << log.loadFileAsString();
    const char* labels[] = { "earlier", "clean-idle", "switching", "dirty-idle", "flash", "end" };
    for (int i = 1; i < 6; ++i)
    {
        EXPECT_TRUE (lines[i].startsWith (juce::String (labels[i]) + " held ")) << lines[i];
        EXPECT_TRUE (lines[i].contains (" lights at ")) << lines[i];
    }
    EXPECT_EQ (log.loadFileAsString().replace ("\r\n", "").indexOfAnyOf ("\r\n"), -1) << "CR LF and nothing else";
}
} // namespace tonewell::solvane::test
