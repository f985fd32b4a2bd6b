#include "chain/HumFilter.h"

#include "AllocationCounter.h"
#include "CoreStationsSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
using tonewell::dsp::HumFilter;
using tonewell::dsp::HumLearning;
using namespace tonewell::test;

constexpr double rate = 48000.0;
constexpr int block = 480;

// Mains hum with falling harmonics (fundamental at -40 dBFS) over a quiet noise floor.
std::vector<float> mainsHum (int mainsHz, double seconds, unsigned seed = 7)
{
    const int n = int (seconds * rate);
    std::vector<float> x (size_t (n), 0.0f);
    std::mt19937 random (seed);
    std::normal_distribution<float> noise (0.0f, 1.0e-4f); // about -80 dBFS
    for (int i = 0; i < n; ++i)
    {
        double v = 0.0;
        for (int h = 1; h <= 6; ++h)
            v += 0.01 / h * std::sin (2.0 * pi * mainsHz * h * i / rate + 0.3 * h);
        x[size_t (i)] = float (v) + noise (random);
    }
    return x;
}

HumFilter::Preferences prefsFor (int mains)
{
    HumFilter::Preferences p;
    p.mains = mains;
    p.lastOn = 3;
    return p;
}

void run (HumFilter& filter, std::vector<float>& x)
{
    inPieces (x, block, [&filter] (float* data, int n) { filter.process (&data, 1, n); });
}

struct MainsCase
{
    int mainsHz;
    int mode;
};

class HumRemoval : public ::testing::TestWithParam<MainsCase>
{
};

// The hum's harmonics fall by at least 40 dB once the notches have settled on the quiet
// width; a note played between the harmonics keeps its level.
TEST_P (HumRemoval, LowersEveryHarmonicAndKeepsANote)
{
    const auto c = GetParam();
    const ScopedFlushToZero ftz;

    HumFilter filter;
    filter.prepare (rate, 1, block, prefsFor (c.mode));
    auto x = mainsHum (c.mainsHz, 4.0);
    const auto input = x;
    run (filter, x);

    EXPECT_EQ (filter.activeMains(), c.mainsHz);
    EXPECT_EQ (filter.mainsHeard(), c.mode == 3);
    const int from = int (3.0 * rate), to = int (4.0 * rate);
    for (int h = 1; h <= 6; ++h)
    {
        const double hz = c.mainsHz * h;
        const double before = amplitudeAt (input, from, to, hz, rate);
        const double after = amplitudeAt (x, from, to, hz, rate);
        EXPECT_LT (toDb (after / before), -40.0) << hz << " Hz";
    }

    // A played note: the remover turns to its narrow width and leaves the note alone,
    // while the hum stays well down.
    auto played = mainsHum (c.mainsHz, 6.0, 11);
    const auto note = sine (329.63, rate, int (played.size()), 0.1);
    for (size_t i = 0; i < played.size(); ++i)
        played[i] += note[i];
    const auto playedInput = played;
    run (filter, played);
    EXPECT_TRUE (filter.isPlaying());
    const int late = int (5.0 * rate), end = int (6.0 * rate);
    EXPECT_NEAR (toDb (amplitudeAt (played, late, end, 329.63, rate) / amplitudeAt (playedInput, late, end, 329.63, rate)), 0.0,
                 0.5);
    EXPECT_LT (toDb (amplitudeAt (played, late, end, c.mainsHz * 2.0, rate)
                     / amplitudeAt (playedInput, late, end, c.mainsHz * 2.0, rate)),
               -30.0);
    EXPECT_TRUE (allFiniteAndNormal (played));
}

INSTANTIATE_TEST_SUITE_P (Mains, HumRemoval,
                          ::testing::Values (MainsCase { 50, 1 }, MainsCase { 60, 2 }, MainsCase { 50, 3 }, MainsCase { 60, 3 }));

// Off, the remover passes its input untouched; switching it on fades in over 20 ms
// without a step, and processing never allocates.
TEST (HumFilterSwitch, OffPassesThroughAndOnFadesIn)
{
    HumFilter filter;
    filter.prepare (rate, 1, block, prefsFor (0));
    auto x = mainsHum (50, 0.5);
    const auto input = x;
    run (filter, x);
    EXPECT_EQ (x, input);

    filter.setPreferences (prefsFor (1));
    auto y = mainsHum (50, 1.0);
    const auto yIn = y;
    {
        const AllocationCounter counter;
        run (filter, y);
        if (AllocationCounter::isActive())
        {
            EXPECT_EQ (counter.allocations(), 0u);
        }
    }
    EXPECT_FLOAT_EQ (filter.enableLevel(), 1.0f);
    EXPECT_LT (maxStep (y), 2.0f * maxStep (yIn));
    // The first 20 ms still carry most of the hum, so the change was a fade, not a cut.
    EXPECT_GT (amplitudeAt (y, 0, 480, 50.0, rate), 0.3 * amplitudeAt (yIn, 0, 480, 50.0, rate));
}

// A host that prepares without a rate must not leave the fade step infinite: the
// remover works as at 48 kHz and fades in over 960 samples.
TEST (HumFilterSwitch, PrepareWithoutRateKeepsAFiniteFade)
{
    for (double badRate : { 0.0, -1.0, std::nan ("") })
    {
        HumFilter filter;
        filter.prepare (badRate, 1, block, prefsFor (0));
        EXPECT_TRUE (std::isfinite (filter.enableStep())) << badRate;
        EXPECT_FLOAT_EQ (filter.enableStep(), 1.0f / 960.0f) << badRate;

        filter.setPreferences (prefsFor (1));
        auto x = mainsHum (50, 0.1);
        run (filter, x);
        EXPECT_TRUE (allFiniteAndNormal (x));
        EXPECT_FLOAT_EQ (filter.enableLevel(), 1.0f);
    }
}

// The estimator as the hum learner drives it: start, listen in 30 ms ticks, commit.
HumLearning learn (HumFilter& filter, std::vector<float>& x, float commitAtMs)
{
    HumLearning learning;
    learning.command = HumLearning::start;
    filter.serviceLearning (learning, 0.0f);
    const int tick = int (0.03 * rate);
    for (size_t offset = 0; offset + size_t (tick) <= x.size(); offset += size_t (tick))
    {
        for (int i = 0; i < tick; i += block)
        {
            float* data = x.data() + offset + size_t (i);
            filter.process (&data, 1, block);
        }
        filter.serviceLearning (learning, 30.0f);
        if (learning.elapsedMs >= commitAtMs)
            break;
    }
    learning.command = HumLearning::commit;
    filter.serviceLearning (learning, 0.0f);
    return learning;
}

struct LearnCase
{
    int hum;
    int mode;
    bool found;
};

class HumLearn : public ::testing::TestWithParam<LearnCase>
{
};

// The estimator names the mains it hears and its level (the hum's harmonics summed:
// 0.01, 0.005, 0.0033, 0.0025 add to about -38.6 dBFS), and says whether the remover is
// set to it.
TEST_P (HumLearn, FindsTheMains)
{
    const auto c = GetParam();
    HumFilter filter;
    filter.prepare (rate, 1, block, prefsFor (c.mode));
    auto x = mainsHum (c.hum, 4.0);
    const auto result = learn (filter, x, 3000.0f);

    EXPECT_EQ (result.sequence, 1);
    EXPECT_EQ (result.status, 0);
    EXPECT_EQ (result.hz, c.hum);
    EXPECT_EQ (result.found, c.found);
    const double expected = 10.0 * std::log10 (0.5 * (1e-4 + 0.25e-4 + 1e-4 / 9 + 1e-4 / 16)) + 3.0103;
    EXPECT_NEAR (result.levelDb, expected, 1.5);
    EXPECT_LT (result.elapsedMs, 0.0f); // the measurement ended
}

INSTANTIATE_TEST_SUITE_P (Mains, HumLearn,
                          ::testing::Values (LearnCase { 50, 1, true }, LearnCase { 60, 2, true }, LearnCase { 60, 3, true },
                                             LearnCase { 60, 1, false }));

// Too short, silent and aborted measurements give their own verdicts.
TEST (HumLearnVerdicts, ShortSilentAndAborted)
{
    HumFilter filter;
    filter.prepare (rate, 1, block, prefsFor (3));

    auto hum = mainsHum (50, 1.0);
    EXPECT_EQ (learn (filter, hum, 900.0f).status, 3);

    std::vector<float> silence (size_t (4.0 * rate), 0.0f);
    EXPECT_EQ (learn (filter, silence, 3000.0f).status, 2);

    HumLearning learning;
    learning.command = HumLearning::start;
    filter.serviceLearning (learning, 0.0f);
    filter.serviceLearning (learning, 30.0f);
    EXPECT_GE (learning.elapsedMs, 0.0f);
    learning.command = HumLearning::abort;
    filter.serviceLearning (learning, 30.0f);
    EXPECT_LT (learning.elapsedMs, 0.0f);
    learning.command = HumLearning::commit; // nothing is measured any more
    filter.serviceLearning (learning, 0.0f);
    EXPECT_EQ (learning.sequence, 0);
}
} // namespace
