/*
 * Checks that lasting tones on mains multiples are reported as hum, while decaying strings, noise
 * and a pluck over hum are not. Most tests play a synthetic signal through a NeedleRun, whose
 * callback reads the mains answer and tone state from the tracker as time advances. The last test
 * drives a classifier directly with hand-made millisecond times, and its calls must stay in order
 * because each builds on the history left by the one before.
 */
#include "NeedleRun.h"

#include "tuner/SteadyToneClassifier.h"

#include <gtest/gtest.h>

using namespace tonewell;
using namespace tonewell::tuner;
using tonewell::test::NeedleRun;
using tonewell::test::SignalBuilder;
using tonewell::test::PluckedString;

namespace
{
// Plays a signal through the needle and classifier; returns the time mains was first
// reported (or -1) and whether it was still reported at the end.
struct MainsTrace
{
    double firstMains = -1.0;
    int finalMains = 0;
    int everMains = 0;
    int maxState = 0;
};

MainsTrace trace (const std::vector<float>& signal, double rate = 48000)
{
    NeedleRun run (rate);
    MainsTrace out;
    run.play (signal, [&] (double t, const PitchTracker::Measurement&) {
        const int mains = run.tracker->mainsHz;
        if (mains != 0 && out.firstMains < 0)
            out.firstMains = t;
        // Keeps the last non-zero answer, so a report that has vanished again by the end still
        // shows.
        out.everMains = mains != 0 ? mains : out.everMains;
        out.finalMains = mains;
        out.maxState = std::max (out.maxState, run.tracker->toneClassifier.toneState);
    });
    return out;
}
} // namespace

TEST (SteadyTone, SteadyMainsTonesAreHum)
{
    struct Case
    {
        double hz;
        int expected;
    };
    // 119.9 Hz lies 1.4 cents below 2 x 60 and counts as mains; 121 Hz is 14 cents above it and
    // does not.
    const Case cases[] = { { 60.0, 60 }, { 50.0, 50 }, { 119.9, 60 }, { 150.0, 50 }, { 121.0, 0 }, { 110.0, 0 } };
    for (const auto& c : cases)
    {
        SignalBuilder signal (48000, 1.9);
        signal.hum (c.hz, { 1, 2, 3 }, { 0.05, 0.01, 0.005 }).noise (1e-4);
        const auto t = trace (signal.samples());
        EXPECT_EQ (t.finalMains, c.expected) << c.hz;
        if (c.expected != 0)
        {
            // Steady after the level has been flat for 800 ms (the first ring fill counts).
            EXPECT_GT (t.firstMains, 0.7) << c.hz;
            EXPECT_LT (t.firstMains, 1.6) << c.hz;
        }
        else
        {
            // Stricter than the final value: even a passing report of mains fails here.
            EXPECT_EQ (t.everMains, 0) << c.hz;
        }
    }
}

TEST (SteadyTone, DecayingStringsAndNoiseAreNotHum)
{
    {
        SCOPED_TRACE ("a 100 Hz string dying away by 1 dB per second");
        PluckedString s;
        // 100 Hz is exactly 2 x 50, so pitch alone would make this mains; the slow decay has to
        // rule it out.
        s.fundamentalHz = 100.0;
        s.inharmonicity = 0.0;
        s.decayPerSecond = 0.115;
        s.level = 0.2;
        SignalBuilder signal (48000, 3.0);
        signal.pluck (s).noise (1e-4);
        const auto t = trace (signal.samples());
        EXPECT_EQ (t.everMains, 0);
        EXPECT_LT (t.maxState, 2);
    }
    {
        SCOPED_TRACE ("noise");
        SignalBuilder signal (48000, 2.0);
        signal.noise (0.02);
        EXPECT_EQ (trace (signal.samples()).everMains, 0);
    }
}

TEST (SteadyTone, APluckOverHumIsAString)
{
    const double rate = 48000;
    SignalBuilder signal (rate, 3.0);
    signal.hum (60.0, { 1, 3 }, { 0.01, 0.004 });
    PluckedString s;
    s.fundamentalHz = 110.0;
    s.level = 0.3;
    s.startSec = 2.2;
    signal.pluck (s);

    NeedleRun run (rate);
    // The starting values differ from the expected ones, so the test also fails if no callback
    // lands in a time window.
    int mainsBefore = 0, stateAfter = -1, mainsAfter = -1;
    run.play (signal.samples(), [&] (double t, const PitchTracker::Measurement&) {
        if (t > 2.0 && t < 2.2)
            mainsBefore = run.tracker->mainsHz;
        if (t >= 2.2 && t < 2.24)
        {
            stateAfter = run.tracker->toneClassifier.toneState;
            mainsAfter = run.tracker->mainsHz;
        }
    });
    EXPECT_EQ (mainsBefore, 60);
    EXPECT_EQ (stateAfter, 1);
    EXPECT_EQ (mainsAfter, 0);
}

TEST (SteadyTone, MissingDataAndGaps)
{
    SteadyToneClassifier c;
    uint32_t now = 5000;
    // 80 records 30 ms apart: the last is at 7370 ms, and now ends at 7400.
    for (int i = 0; i < 80; ++i, now += 30)
        c.classify (0.05, 60.0f, now);
    ASSERT_EQ (c.toneState, 2);
    ASSERT_EQ (c.mainsHz, 60);

    // A tick without data changes nothing but the mains answer for the current pitch.
    const int records = c.recordCount;
    c.classify (-1.0, 0.0f, now);
    EXPECT_EQ (c.mainsHz, 0);
    EXPECT_EQ (c.recordCount, records);
    c.classify (-1.0, 60.0f, now);
    EXPECT_EQ (c.mainsHz, 60);

    // More than 1.5 s without a record restarts the history.
    c.classify (0.05, 60.0f, now + 1600);
    EXPECT_EQ (c.recordCount, 1);
    EXPECT_EQ (c.toneState, 0);
    EXPECT_EQ (c.mainsHz, 0);
    EXPECT_EQ (c.humLevelDb, -1000.0f);

    // The tolerance lies between 3.4 and 3.6 cents.
    EXPECT_EQ (SteadyToneClassifier::onMains (200.0 * std::pow (2.0, 3.4 / 1200)), 50);
    EXPECT_EQ (SteadyToneClassifier::onMains (200.0 * std::pow (2.0, 3.6 / 1200)), 0);
    EXPECT_EQ (SteadyToneClassifier::onMains (240.0), 60);
    // 300 Hz is both 6 x 50 and 5 x 60, so neither mains frequency can be named.
    EXPECT_EQ (SteadyToneClassifier::onMains (300.0), 0);
}
