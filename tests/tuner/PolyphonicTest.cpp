#include "PolyphonicRun.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tonewell;
using namespace tonewell::tuner;
using tonewell::test::PolyphonicRun;
using tonewell::test::SignalBuilder;
using tonewell::test::PluckedString;

namespace
{
constexpr int standard[6] = { 40, 45, 50, 55, 59, 64 };

struct ChordCase
{
    const char* name;
    double cents[6];
    double inharmonicity;
    double humLevel;            // 60 Hz hum with harmonics 3 and 5, 0 = none
    bool mustMeasure[6];        // measured at least once
    bool mustMeasureAtEnd[6];   // measured in the last reading
};

// Six strings strummed 12 ms apart at 0.5 s, with noise (and hum).
SignalBuilder strum (const ChordCase& c, PluckedString (&strings)[6], double rate)
{
    SignalBuilder signal (rate, 3.5);
    for (int s = 0; s < 6; ++s)
    {
        strings[s].fundamentalHz = test::detunedNoteHz (standard[s], c.cents[s]);
        strings[s].inharmonicity = c.inharmonicity;
        strings[s].level = 0.08;
        strings[s].partials = 14;
        strings[s].startSec = 0.5 + 0.012 * s;
        signal.pluck (strings[s], (uint32_t) (s + 1));
    }
    if (c.humLevel > 0.0)
        signal.hum (60.0, { 1, 3, 5 }, { c.humLevel, 0.7 * c.humLevel, 0.5 * c.humLevel });
    signal.noise (1e-4);
    return signal;
}
} // namespace

// Every string the analysis reports must read what a stretch-aware tuner shows for it;
// detuned strings clear of other strings' partials must be measured; strings whose
// fundamental sits on a lower string's partial may only be cued (state 1).
TEST (PolyphonicAnalysis, StrummedChordIsJudgedPerString)
{
    const ChordCase cases[] = {
        { "G +12, B -15, with hum", { 0, 0, 0, 12, -15, 0 }, 1e-4, 0.003,
          { true, true, true, true, true, false }, { false, false, true, true, true, false } },
        { "G +12, B -15, nearly harmonic", { 0, 0, 0, 12, -15, 0 }, 3e-5, 0.0,
          { true, true, true, true, true, false }, { false, true, false, true, true, false } },
        { "all slightly off", { 3, -7, 0, 12, -2, 5 }, 1e-4, 0.0,
          { true, true, true, true, false, false }, { false, true, true, true, false, false } },
    };
    const double rate = 48000.0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PluckedString strings[6];
        const auto signal = strum (c, strings, rate);
        PolyphonicRun run (rate);
        run.play (signal.samples());

        ASSERT_GE (run.readings.size(), 5u);
        bool measured[6] {};
        for (const auto& r : run.readings)
        {
            EXPECT_EQ (r.stringCount, 6);
            EXPECT_GE (r.windowMs, 999.0f);
            EXPECT_LE (r.windowMs, 1707.0f);
            const double centre = PolyphonicRun::windowCentre (r, 0.5);
            for (int s = 0; s < 6; ++s)
            {
                const auto& sr = r.strings[s];
                EXPECT_NE (sr.state, 3) << "string " << s;
                if (sr.state != 2)
                    continue;
                measured[s] = true;
                const double expected = test::stretchedCents (strings[s], run.analyzer->openHz[s],
                                                              run.analyzer->partialCeilingHz * 1.02, centre);
                EXPECT_NEAR (sr.cents, expected, 0.3 + sr.centsSd) << "string " << s << " at " << r.endTimeSec;
                EXPECT_NEAR (sr.hz, run.analyzer->openHz[s] * std::pow (2.0, sr.cents / 1200.0), 1e-3);
                EXPECT_LE (sr.centsSd, 1.0f);
                EXPECT_GT (sr.levelDb, -40.0f);
            }
        }
        for (int s = 0; s < 6; ++s)
        {
            if (c.mustMeasure[s])
            {
                EXPECT_TRUE (measured[s]) << "string " << s;
            }
            if (c.mustMeasureAtEnd[s])
            {
                EXPECT_EQ (run.readings.back().strings[s].state, 2) << "string " << s;
            }
        }
        // The high E sits on the low E's fourth partial: cued, never measured.
        for (const auto& r : run.readings)
            EXPECT_LE (r.strings[5].state, 1);
        EXPECT_EQ (run.readings.back().singleString, 0);

        // The hum measured in the quiet before the pluck is never taken for a string.
        if (c.humLevel > 0.0)
        {
            EXPECT_NEAR (run.analyzer->humHz, 60.0, 0.05);
            EXPECT_EQ (run.analyzer->humMask, 0x2au); // harmonics 1, 3, 5
        }
        EXPECT_EQ (run.analyzer->mainsHumPresent, 0);

        // No pull runs past the tick's work budget, the hum estimate at the pluck included.
        EXPECT_LE (run.largestPullWork, Analyzer::workBudget);
    }
}

TEST (PolyphonicAnalysis, SingleStringsAreMeasuredAlone)
{
    struct Case
    {
        int string;
        double cents;
        double rate;
        int expectedState;
    };
    const Case cases[] = { { 1, 8.0, 48000, 2 }, { 2, -20.0, 44100, 2 }, { 5, 30.0, 48000, 2 },
                           { 0, -4.0, 96000, 2 }, { 1, 150.0, 48000, 3 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "string " << c.string << " " << c.cents << " cents at " << c.rate);
        PluckedString s;
        s.fundamentalHz = test::detunedNoteHz (standard[c.string], c.cents);
        s.level = 0.1;
        s.startSec = 0.3;
        SignalBuilder signal (c.rate, 2.2);
        signal.pluck (s, 3).noise (1e-4);
        PolyphonicRun run (c.rate);
        run.play (signal.samples());

        ASSERT_FALSE (run.readings.empty());
        const auto& last = run.readings.back();
        const auto& sr = last.strings[c.string];
        EXPECT_EQ (sr.state, c.expectedState);
        EXPECT_EQ (last.singleString, 1);
        for (int other = 0; other < 6; ++other)
        {
            if (other != c.string)
            {
                EXPECT_LE (last.strings[other].state, 1) << "string " << other;
            }
        }

        // Far from its target the string is measured from its own fundamental alone.
        const double expected = c.expectedState == 3
                                    ? 1200.0 * std::log2 (s.fundamentalHz / run.analyzer->openHz[c.string])
                                    : test::stretchedCents (s, run.analyzer->openHz[c.string],
                                                            run.analyzer->partialCeilingHz * 1.02,
                                                            PolyphonicRun::windowCentre (last, 0.3));
        EXPECT_NEAR (sr.cents, expected, 0.3 + sr.centsSd);
    }
}

// Steady synthetic tones (a mains multiple, or exact harmonics that never decay) are no
// strings, however clean.
TEST (PolyphonicAnalysis, SteadySyntheticTonesAreRejected)
{
    for (double hz : { 100.0, 112.0 })
    {
        SCOPED_TRACE (hz);
        SignalBuilder signal (48000, 2.5);
        signal.hum (hz, { 1, 2, 3, 4 }, { 0.05, 0.03, 0.02, 0.01 }).noise (1e-4);
        PolyphonicRun run (48000);
        run.play (signal.samples());
        EXPECT_FALSE (run.readings.empty());
        for (const auto& r : run.readings)
            for (int s = 0; s < 6; ++s)
                EXPECT_LT (r.strings[s].state, 2) << "string " << s;
    }
}

TEST (PolyphonicAnalysis, QuietInputKeepsThePreviousReading)
{
    PluckedString s;
    s.fundamentalHz = test::detunedNoteHz (45, 5.0);
    s.level = 0.1;
    s.startSec = 0.2;
    s.decayPerSecond = 4.0;
    SignalBuilder signal (48000, 6.0);
    signal.pluck (s).noise (1e-5);
    PolyphonicRun run (48000);
    run.play (signal.samples());

    // Measured while loud; once a half of the window falls below the -60 dB floor the
    // string is no longer confirmed, and once the whole window does nothing is published:
    // the last reading stays.
    ASSERT_FALSE (run.readings.empty());
    EXPECT_EQ (run.readings.front().strings[1].state, 2);
    EXPECT_EQ (run.readings.back().strings[1].state, 0);
    EXPECT_LT (run.readings.back().endTimeSec, 3.0);
    EXPECT_EQ (run.analyzer->reading.endTimeSec, run.readings.back().endTimeSec);
    EXPECT_EQ (run.analyzer->running, 0);
}

//==============================================================================
// Intake

TEST (AnalyzerIntake, FirstPullTakesOnlyTheNewestSamples)
{
    auto ring = std::make_unique<TunerRing>();
    std::vector<float> block (1000, 0.0f);
    for (int i = 0; i < 100; ++i)
        ring->write (block.data(), 1000);

    auto a = std::make_unique<Analyzer>();
    a->pull (*ring); // before prepare: nothing
    EXPECT_EQ (a->sampleCount, 0u);

    a->prepare (48000);
    a->pull (*ring);
    EXPECT_EQ (a->sampleCount, 24576u / 20);
    EXPECT_EQ (a->plucked, 0);
    EXPECT_EQ (a->ringReadTotal, 100000u);

    // A backlog of more than 24576 samples is a gap: counted as a pluck at the current
    // sample count.
    for (int i = 0; i < 30; ++i)
        ring->write (block.data(), 1000);
    const auto before = a->sampleCount;
    a->pull (*ring);
    EXPECT_EQ (a->plucked, 1);
    EXPECT_EQ (a->onsetAt, before);
    EXPECT_NEAR ((double) a->sampleCount, (double) before + 24576.0 / 20, 1.0);
}

TEST (AnalyzerIntake, OnsetsAndRetriggers)
{
    const double rate = 48000;
    PluckedString s;
    s.fundamentalHz = 110.0;
    s.level = 0.1;
    SignalBuilder signal (rate, 3.0);
    s.startSec = 0.5;
    signal.pluck (s, 1);
    s.startSec = 0.6; // 100 ms later: the same pluck
    signal.pluck (s, 2);
    s.startSec = 1.8;
    signal.pluck (s, 3);

    PolyphonicRun run (rate);
    run.play (signal.samples());
    EXPECT_EQ (run.analyzer->onsetCount, 2);
    EXPECT_NEAR (run.analyzer->onsetAt / run.analyzer->analysisRate, 1.8, 0.02);

    // A steady tone triggers once at its start and never again.
    SignalBuilder steady (rate, 3.0);
    steady.sine (196.0, 0.1, 0.0, 0.3);
    PolyphonicRun steadyRun (rate);
    steadyRun.play (steady.samples());
    EXPECT_EQ (steadyRun.analyzer->onsetCount, 1);
}

// However the work falls (a long quiet stretch with hum before the pluck makes the hum
// estimate at the pluck a large one), no pull spends more than the tick's budget, and
// the analysis still publishes readings.
TEST (PolyphonicAnalysis, NoPullRunsPastItsBudget)
{
    const double rate = 48000.0;
    for (const double pluckSec : { 0.5, 2.5 })
    {
        SCOPED_TRACE (pluckSec);
        SignalBuilder signal (rate, pluckSec + 3.0);
        for (int s = 0; s < 6; ++s)
        {
            PluckedString string;
            string.fundamentalHz = test::detunedNoteHz (standard[s], s == 3 ? 12.0 : 0.0);
            string.level = 0.08;
            string.partials = 14;
            string.startSec = pluckSec + 0.012 * s;
            signal.pluck (string, (uint32_t) (s + 1));
        }
        signal.hum (60.0, { 1, 3, 5 }, { 0.003, 0.002, 0.0015 });
        signal.noise (1e-4);
        PolyphonicRun run (rate);
        run.play (signal.samples());
        EXPECT_LE (run.largestPullWork, Analyzer::workBudget);
        EXPECT_GE (run.readings.size(), 3u);
    }
}
