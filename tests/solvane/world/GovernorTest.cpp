// The frame-rate governor fed with scripted frame times (no GPU times unless given).
#include "solvane/world/Governor.h"

#include <gtest/gtest.h>

#include <vector>

using tonewell::solvane::Governor;

namespace
{
constexpr double sixty = 1.0 / 60.0;

void feed (Governor& g, int frames, double seconds, double gpuMs = -1.0)
{
    for (int i = 0; i < frames; ++i)
        g.update (seconds, gpuMs);
}
} // namespace

TEST (Governor, NeverChangesDuringTheFirstSecond)
{
    Governor g;
    int changes = 0;
    g.levelChanged = [&changes] (int) { ++changes; };
    feed (g, 9, 0.1, 90.0); // 100 ms frames on a GPU busy for 90 ms
    EXPECT_EQ (g.level, 0);
    EXPECT_EQ (changes, 0);
    feed (g, 8, 0.1, 90.0);
    EXPECT_GT (g.level, 0);
}

TEST (Governor, EightLateFramesDropOneLevelAndVeryLateOnesTwo)
{
    struct Case { double lateMs; int drop; };
    for (const auto& c : { Case { 21.0, 1 }, Case { 40.0, 2 } })
    {
        Governor g;
        feed (g, 90, sixty);
        feed (g, 7, c.lateMs / 1000.0);
        EXPECT_EQ (g.level, 0) << c.lateMs;
        feed (g, 1, c.lateMs / 1000.0);
        EXPECT_EQ (g.level, c.drop) << c.lateMs;
    }
}

TEST (Governor, AnIdleGpuDoesNotDropTheLevel)
{
    Governor g;
    feed (g, 90, sixty, 3.0);
    feed (g, 60, 0.025, 3.0); // late frames, but the GPU works 3 ms of them
    EXPECT_EQ (g.level, 0);
}

TEST (Governor, SetLevelClampsAndReportsOnlyChanges)
{
    Governor g;
    std::vector<int> reported;
    g.levelChanged = [&reported] (int level) { reported.push_back (level); };
    g.setLevel (7);
    EXPECT_EQ (g.level, 3);
    g.setLevel (3);
    g.setLevel (-2);
    EXPECT_EQ (g.level, 0);
    EXPECT_EQ (reported, (std::vector<int> { 3, 0 }));
}

TEST (Governor, ADropThatDoesNotHelpAtTheCheapestLevelRestoresAndAdoptsTheMeasuredPace)
{
    Governor g;
    g.setLevel (2);
    feed (g, 90, sixty);
    const double ms = 30.0;
    int frames = 0;
    while (g.level != 3 && frames++ < 100)
        g.update (ms / 1000.0, -1.0);
    ASSERT_EQ (g.level, 3);
    // Frames stay as slow: a second later the drop is judged useless.
    for (int i = 0; i < 100 && g.level == 3; ++i)
        g.update (ms / 1000.0, -1.0);
    EXPECT_EQ (g.level, 2);
    EXPECT_NEAR (g.period, ms, 1e-9);
}

TEST (Governor, EachFailedClimbDoublesItsHoldUpToTenMinutes)
{
    // A scene that runs late at level 0 and on time from level 1: the governor keeps climbing
    // to 0 and falling back, waiting twice as long each time.
    Governor g;
    std::vector<double> waits;
    double since = 0.0;
    for (int i = 0; i < 400000 && waits.size() < 8; ++i)
    {
        const int before = g.level;
        g.update (g.level == 0 ? 0.025 : sixty, -1.0);
        since += g.level == 0 ? 0.025 : sixty;
        if (before == 1 && g.level == 0)
        {
            waits.push_back (since);
            since = 0.0;
        }
        if (before == 0 && g.level == 1)
            since = 0.0;
    }
    const double holds[] = { 18, 36, 72, 144, 288, 576, 600, 600 };
    ASSERT_EQ (waits.size(), 8u);
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_GE (waits[i], holds[i]) << i;
        EXPECT_LE (waits[i], holds[i] + 2.0) << i;
    }
    EXPECT_EQ (g.hold[0], 600.0);
}
