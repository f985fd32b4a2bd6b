/*
 * Tests the tuner's analysis one step at a time: each test writes the analyser's working state
 * directly, runs one or a few steps and looks at the state they leave. No sound is fed in, so a
 * case can sit just beside a limit that a synthesised pluck would hit only by luck. An analysis
 * goes through pass 0 over the whole window and passes 1 and 2 over its halves, and within a pass
 * the phase number says which step comes next. Fields a step reads must therefore be set before it
 * is called.
 */
#include "tuner/Analyzer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace tonewell::tuner;

namespace
{
// Input at 48000 Hz is analysed at 2400 Hz, which the figures in the tests rest on: 2400 samples
// of a window are one second, and 3000 are 1250 ms.
std::unique_ptr<Analyzer> preparedAnalyzer()
{
    auto a = std::make_unique<Analyzer>();
    a->prepare (48000);
    return a;
}

// An analysis that has just finished its second half, with the three working readings
// of string 2 as given; the next `analyse` confirms and publishes.
struct PassValues
{
    // 2 and 3 come with a value in cents, 3 for a string far from its target; 1 is a cue without a
    // value and 0 is no reading.
    uint8_t state;
    float cents, sd;
};

// p0 is the whole window's reading, p1 and p2 those of the first and second half. The state is
// written afresh on each call, because analyse ends the run and one analyser serves all the cases.
Reading confirm (Analyzer& a, PassValues p0, PassValues p1, PassValues p2, double d1, double d2,
                 bool shared = false, bool halvesLoud = true)
{
    a.running = 1;
    a.pass = 2;
    a.phase = 4;
    a.windowStart = 1000;
    a.windowLength = 3000;
    a.onsetCountAtStart = 7;
    a.passHadSignal[0] = 1;
    a.passHadSignal[1] = a.passHadSignal[2] = halvesLoud ? 1 : 0;
    const PassValues values[3] = { p0, p1, p2 };
    for (int pass = 0; pass < 3; ++pass)
    {
        a.passReadings[pass] = Reading();
        auto& s = a.passReadings[pass].strings[2];
        s.state = values[pass].state;
        s.cents = values[pass].cents;
        s.centsSd = values[pass].sd;
        s.hz = 146.8f;
    }
    a.stringHasShared[2] = shared ? 1 : 0;
    // The first half's decay comes from the store of finished passes, the second half's from the
    // working value, since pass 2 is the one just ending.
    a.passDecay[0][2] = d1;
    a.stringDecay[2] = d2;
    // analyse returns 1 when it publishes a reading, 0 while there is more to do and -1 when there
    // is nothing to publish. A reading whose string was refused is still published, so this holds
    // for the refused cases too.
    EXPECT_EQ (a.analyse(), 1);
    EXPECT_EQ (a.running, 0);
    return a.reading;
}
} // namespace

// Each refused case departs from the agreeing one in what its name says. The limit on the halves'
// spread depends on sharing: 0.3 and 0.9 cents are 0.6 apart, which is refused for a string
// without shared partials and accepted with them. Decay is not judged evenly either: a second half
// faster by 0.15 is refused, and so is a slower one by 0.35.
TEST (AnalysisConfirmation, ThePassesMustAgree)
{
    auto a = preparedAnalyzer();
    struct Case
    {
        const char* name;
        PassValues p0, p1, p2;
        double d1, d2;
        bool shared, halvesLoud;
        uint8_t state;
    };
    const Case cases[] = {
        { "agreeing", { 2, 0.4f, 0.1f }, { 2, 0.3f, 0.2f }, { 2, 0.5f, 0.2f }, 1.0, 1.0, false, true, 2 },
        { "halves 1.6 apart", { 2, 0.4f, 0.1f }, { 2, 0.3f, 0.2f }, { 2, 1.9f, 0.2f }, 1.0, 1.0, false, true, 0 },
        { "spread 0.6 unshared", { 2, 0.6f, 0.1f }, { 2, 0.3f, 0.2f }, { 2, 0.9f, 0.2f }, 1.0, 1.0, false, true, 0 },
        { "spread 0.6 shared", { 2, 0.6f, 0.1f }, { 2, 0.3f, 0.2f }, { 2, 0.9f, 0.2f }, 1.0, 1.0, true, true, 2 },
        { "second half decays faster", { 2, 0.4f, 0.1f }, { 2, 0.4f, 0.2f }, { 2, 0.4f, 0.2f }, 1.0, 1.15, false, true, 0 },
        { "decays differ by 0.35", { 2, 0.4f, 0.1f }, { 2, 0.4f, 0.2f }, { 2, 0.4f, 0.2f }, 1.35, 1.0, false, true, 0 },
        { "halves too uncertain", { 2, 0.4f, 0.1f }, { 2, 0.4f, 0.6f }, { 2, 0.4f, 0.6f }, 1.0, 1.0, false, true, 0 },
        { "a half missed it", { 2, 0.4f, 0.1f }, { 2, 0.4f, 0.2f }, { 1, 0.0f, 0.0f }, 1.0, 1.0, false, true, 0 },
        { "a quiet half", { 2, 0.4f, 0.1f }, { 2, 0.4f, 0.2f }, { 2, 0.4f, 0.2f }, 1.0, 1.0, false, false, 0 },
        { "far but consistent", { 3, 150.2f, 0.1f }, { 3, 150.1f, 0.2f }, { 3, 150.3f, 0.2f }, 1.0, 1.0, false, true, 3 },
        { "a cue stays a cue", { 1, 0.0f, 0.0f }, { 0, 0.0f, 0.0f }, { 0, 0.0f, 0.0f }, 1.0, 1.0, false, true, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const Reading r = confirm (*a, c.p0, c.p1, c.p2, c.d1, c.d2, c.shared, c.halvesLoud);
        const auto& s = r.strings[2];
        EXPECT_EQ (s.state, c.state);
        // A cue in state 1 does not count as a single string; only a reading with a value does.
        EXPECT_EQ (r.singleString, c.state == 2 || c.state == 3 ? 1 : 0);
        EXPECT_EQ (r.onsetCount, 7);
        EXPECT_FLOAT_EQ (r.windowMs, 1250.0f);
        EXPECT_DOUBLE_EQ (r.endTimeSec, 4000.0 / 2400.0);
        if (c.state == 0)
        {
            // A refused string loses the whole window's values as well, so nothing unconfirmed can
            // be shown.
            EXPECT_EQ (s.cents, 0.0f);
            EXPECT_EQ (s.hz, 0.0f);
        }
        if (c.state >= 2)
        {
            // The combined uncertainty replaces the whole window's.
            const double mean = (c.p1.cents + c.p2.cents) / 2.0;
            // Three parts add in squares: the halves' mean against the whole window, the whole
            // window's own deviation, and the halves against each other. For the agreeing case the
            // mean is 0.4, so the result is sqrt(0 + 0.01 + 0.04), about 0.224 cents.
            const double u = std::sqrt (std::pow (mean - c.p0.cents, 2.0) + std::pow (c.p0.sd, 2.0)
                                        + std::pow (c.p1.cents - c.p2.cents, 2.0));
            EXPECT_NEAR (s.centsSd, u, 1e-5);
            // The halves only confirm: the cents published are the whole window's, not the halves'
            // mean.
            EXPECT_EQ (s.cents, c.p0.cents);
        }
    }
}

TEST (AnalysisPasses, PassZeroRunsAtMostFourTimes)
{
    auto a = preparedAnalyzer();
    a->running = 1;
    a->pass = 0;
    // Three retries follow the first run, and then the request is turned down and pass 1 begins.
    // The fifth round is spare, so that a missing limit fails the checks below instead of looping
    // on.
    for (int run = 0; run < 5; ++run)
    {
        // Set again in every round, so that each call finds a pass at its last phase asking for
        // another go.
        a->phase = 4;
        a->retryRequested = 1;
        EXPECT_EQ (a->analyse(), 0);
        if (a->pass != 0)
            break;
    }
    EXPECT_EQ (a->retryCount, 3);
    EXPECT_EQ (a->pass, 1);
    EXPECT_EQ (a->phase, 0);
}

TEST (AnalysisPasses, AQuietWindowEndsTheAnalysis)
{
    auto a = preparedAnalyzer();
    // An arbitrary mark, to show that an analysis without a result does not touch the last
    // published reading.
    a->reading.windowMs = 1234.0f;
    a->running = 1;
    a->windowStart = 0;
    a->windowLength = 2400; // all zeros
    EXPECT_EQ (a->analyse(), -1);
    EXPECT_EQ (a->running, 0);
    EXPECT_EQ (a->reading.windowMs, 1234.0f); // the previous reading stays
    EXPECT_EQ (a->analyse(), -1);              // nothing running
}

TEST (AnalysisPasses, WithoutCandidatesThreeEmptySweepsLeadToTheVerdicts)
{
    auto a = preparedAnalyzer();
    a->usedWindow = 2400;
    a->fftSize = 8192;
    // One bin of the window in radians per sample; with 2400 samples at 2400 Hz it is 1 Hz wide.
    // The 8192-point transform has a finer grid.
    a->binStep = 2.0 * M_PI / 2400;
    a->windowSec = 1.0;
    a->candidateCount = 0;
    a->peakCount = 0;
    a->phase = 1;
    a->sweep = 0;
    int steps = 0;
    // Each sweep takes two steps, grouping and then a fit that finds no cluster and closes the
    // sweep, so three sweeps make six. The cap of 10 keeps a phase that never advances from
    // hanging the test.
    while (a->phase != 3 && steps < 10)
    {
        if (a->phase == 1)
            a->groupCandidates();
        else
            a->fitNextCluster();
        ++steps;
    }
    EXPECT_EQ (a->phase, 3);
    EXPECT_EQ (a->sweep, 3);
    EXPECT_EQ (steps, 6);
    EXPECT_EQ (a->clusterCount, 0);
    EXPECT_EQ (a->maxStringAmp, 0.0);
}

TEST (AnalysisRefinement, CandidatesGroupIntoClustersOfAtMostEight)
{
    auto a = preparedAnalyzer();
    a->usedWindow = 2400;
    a->fftSize = 8192;
    a->binStep = 2.0 * M_PI / 2400;
    a->candidateCount = 10;
    // Stepping by 4 modulo 9 visits each of 0 to 8 once, out of order: 100, 108, 116, 106 and so
    // on, in bins. Sorted, the nine lie 2 bins apart from 100 to 116.
    for (int i = 0; i < 10; ++i)
    {
        auto& c = a->candidates[i];
        c = Candidate();
        c.string = i % 6;
        c.harmonic = 1;
        c.active = 1;
        // nine close together (in no order), one far above
        c.omega = i < 9 ? (100.0 + 2.0 * ((i * 4) % 9)) * a->binStep : 500.0 * a->binStep;
        c.omegaHigh = M_PI;
    }
    a->sweep = 0;
    a->groupCandidates();
    // The close group of nine is over the limit of eight, so its highest member, at 116 bins, gets
    // a cluster to itself, and the one at 500 makes the third.
    ASSERT_EQ (a->clusterCount, 3);
    EXPECT_EQ (a->clusters[0].count, 8);
    EXPECT_EQ (a->clusters[1].count, 1);
    EXPECT_EQ (a->clusters[2].count, 1);
    for (int i = 1; i < 10; ++i)
        EXPECT_LE (a->candidates[i - 1].omega, a->candidates[i].omega);
    for (int ci = 0; ci < a->clusterCount; ++ci)
    {
        const auto& cl = a->clusters[ci];
        EXPECT_LE (cl.binHigh - cl.binLow + 1, Analyzer::maxClusterBins);
        for (int i = cl.first; i < cl.first + cl.count; ++i)
        {
            EXPECT_GE (a->candidates[i].omega, a->candidates[i].omegaLow);
            EXPECT_LE (a->candidates[i].omega, a->candidates[i].omegaHigh);
            // A candidate may move down only to half a transform bin above its cluster's lowest
            // bin, which keeps it inside the bins that are fitted.
            EXPECT_NEAR (a->candidates[i].omegaLow, (cl.binLow + 0.5) * 2.0 * M_PI / 8192, 1e-12);
        }
    }
    EXPECT_EQ (a->phase, 2);
}

TEST (AnalysisRefinement, MainsHumNeedsThreeUnexplainedMultiples)
{
    auto a = preparedAnalyzer();
    a->usedWindow = 2400;
    a->fftSize = 8192;
    a->binStep = 2.0 * M_PI / 2400;
    a->windowSec = 1.0;
    a->peakAmpThreshold = 1.0;
    a->candidateCount = 0;
    a->clusterCount = 0;
    auto peaksAt = [&] (std::initializer_list<double> hz) {
        a->peakCount = 0;
        for (double f : hz)
            a->peaks[a->peakCount++] = { f, 10.0, 1 };
    };
    // With no clusters, a single call closes the last sweep, and that is where the hum verdict
    // falls. The peaks stay as they were between calls.
    auto sweepEnd = [&] {
        a->phase = 2;
        a->sweep = 2;
        a->clusterCursor = 0;
        a->fitNextCluster();
        EXPECT_EQ (a->phase, 3);
        return a->mainsHumPresent;
    };
    peaksAt ({ 50.2, 100.1, 150.4 });
    EXPECT_EQ (sweepEnd(), 1);
    peaksAt ({ 50.2, 100.1 });
    EXPECT_EQ (sweepEnd(), 0);
    // The first, third and fifth multiples of 60 Hz: they need not be consecutive, and the
    // unrelated 77 Hz does no harm.
    peaksAt ({ 60.1, 180.3, 300.2, 77.0 });
    EXPECT_EQ (sweepEnd(), 1);
    // Harmonics of the hum measured before the pluck are explained already.
    a->humHz = 60.0;
    // Bit k stands for harmonic k. The peaks from the check before are still there; 60.1 and 180.3
    // are now accounted for, which leaves 300.2 alone, short of three.
    a->humMask = (1u << 1) | (1u << 3);
    EXPECT_EQ (sweepEnd(), 0);
}

TEST (AnalysisVerdicts, MainsAndHumTests)
{
    EXPECT_TRUE (nearMainsMultiple (100.2, 0.5));
    EXPECT_FALSE (nearMainsMultiple (103.0, 0.5));
    EXPECT_TRUE (nearMainsMultiple (150.8, 0.1)); // 0.3 Hz per multiple: 0.9 Hz at 150
    // 240 is a multiple of 60 but not of 50, so both mains frequencies have to be tried.
    EXPECT_TRUE (nearMainsMultiple (240.6, 0.7));
    EXPECT_FALSE (nearMainsMultiple (20.0, 0.5));

    auto a = preparedAnalyzer();
    EXPECT_FALSE (a->isHumHarmonic (60.0, 0.5)); // no hum measured
    a->humHz = 60.0;
    a->humMask = (1u << 1) | (1u << 3);
    EXPECT_TRUE (a->isHumHarmonic (180.1, 0.5));
    EXPECT_FALSE (a->isHumHarmonic (120.0, 0.5)); // harmonic 2 was not present
    EXPECT_FALSE (a->isHumHarmonic (180.7, 0.5)); // 0.06 x 3 + 0.5 = 0.68 Hz
}

TEST (AnalysisVerdicts, ExactHarmonicsMeanASyntheticTone)
{
    auto a = preparedAnalyzer();
    const double w = 0.1, sd = 1e-6;
    a->candidateCount = 4;
    for (int k = 1; k <= 4; ++k)
    {
        auto& c = a->candidates[k - 1];
        c = Candidate();
        c.string = 1;
        c.harmonic = k;
        c.active = 1;
        c.omega = k * w;
        c.omegaVar = sd * sd;
        c.decay = 0.0;
    }
    EXPECT_TRUE (a->isExactlyHarmonic (1, 0));
    // Moves harmonic 3 from 0.3 to 0.30003, which is 30 of its standard deviations of 1e-6, so the
    // shift cannot pass for measuring error.
    a->candidates[2].omega *= 1.0001; // 0.17 cent: a string's stretch
    EXPECT_FALSE (a->isExactlyHarmonic (1, 0));
    // Back to exact, so that the decay alone decides the next check.
    a->candidates[2].omega = 3 * w;
    a->candidates[3].decay = 1.0 / 2400.0; // dies away at 1 neper per second
    EXPECT_FALSE (a->isExactlyHarmonic (1, 0));
    a->candidates[3].active = 0;
    // An infinite variance means the frequency is not known, so harmonic 3 no longer counts
    // although its value is exact. With harmonic 4 inactive, only harmonic 2 remains as evidence.
    a->candidates[2].omegaVar = std::numeric_limits<double>::infinity();
    EXPECT_FALSE (a->isExactlyHarmonic (1, 0)); // only one upper partial left
}

// A string seeded on an explained peak whose fundamental is much weaker than another
// string's partial near its target, far from where that partial's own string expects
// it, is moved onto that partial in the later sweeps.
TEST (AnalysisRefinement, AWeakStringIsCapturedByAStrayPartial)
{
    auto a = preparedAnalyzer();
    a->usedWindow = 2400;
    a->fftSize = 8192;
    a->binStep = 2.0 * M_PI / 2400;
    const double radians = 2.0 * M_PI / a->analysisRate;
    for (auto& s : a->seeds)
        s = StringSeed();
    a->seeds[0].state = 1;
    a->seeds[4].state = 2;

    auto candidate = [&] (int string, int k, double hz, double amplitude) {
        Candidate c;
        c.string = string;
        c.harmonic = k;
        c.active = 1;
        c.omega = hz * radians;
        c.ampRe = amplitude / 2.0;
        c.omegaHigh = M_PI;
        c.omegaVar = std::numeric_limits<double>::infinity();
        return c;
    };
    // String 0's third partial, at 247.5 Hz, is 0.6 Hz from string 4's fundamental and 12.5 times
    // as strong.
    a->candidateCount = 3;
    a->candidates[0] = candidate (0, 3, 247.5, 0.05);
    a->candidates[0].expectedOmega = 248.6 * radians;
    a->candidates[0].expectedOmegaSd = 0.1 * radians; // 11 deviations away
    a->candidates[1] = candidate (4, 1, 246.9, 0.004);
    a->candidates[2] = candidate (4, 2, 493.9, 0.002);

    a->sweep = 0;
    a->groupCandidates(); // sweep 0: no capture (the candidates are now sorted)
    // 246.9 Hz sorts ahead of 247.5 Hz, so the indices used above no longer hold; the loop below
    // picks candidates by their string.
    EXPECT_EQ (a->candidates[0].string, 4);
    EXPECT_NEAR (a->candidates[0].omega, 246.9 * radians, 1e-12);

    a->sweep = 1;
    a->groupCandidates();
    const double captor = 247.5 * radians;
    for (int i = 0; i < a->candidateCount; ++i)
    {
        const auto& c = a->candidates[i];
        if (c.string != 4)
            continue;
        // The fundamental lands on the captor itself, and higher partials follow with a slight
        // stretch: harmonic 2 goes to about 495.07 Hz rather than 495.
        EXPECT_NEAR (c.omega, c.harmonic * captor * std::sqrt ((1.0 + 1e-4 * c.harmonic * c.harmonic) / 1.0001), 1e-12);
        // Amplitude and variance belonged to the old frequency, so they are cleared until the next
        // fit.
        EXPECT_EQ (c.ampRe, 0.0);
        EXPECT_TRUE (std::isinf (c.omegaVar));
    }
}
