/*
 * Drives the cut filter pair with generated sines, steps, silence and one NaN, and checks its
 * response, fades, corner glides, limits and allocations. A pair is prepared with a sample rate
 * and then fed in consecutive pieces through process, which filters in place and takes the
 * settings anew with every call. Filter states, fades and corners carry over from piece to piece,
 * so changing the settings between two calls is how the tests trigger a fade or a glide. Results
 * are read from the filtered buffer, often against a dry copy, and from the fade and corner that
 * the two sections report.
 */
#include "chain/CutPair.h"

#include "AllocationCounter.h"
#include "CoreStationsSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <ostream>
#include <vector>

namespace
{
using tonewell::dsp::CutPair;
using namespace tonewell::test;

constexpr int pieceLength = 512;

// Level in dB of a steady sine at `hz` through a pair with fixed settings.
double levelDb (double sampleRate, const CutPair::Settings& settings, double hz, double corner)
{
    // The slower of tone and corner sets the wait: a 50 Hz corner measured at 6.25 Hz settles for
    // 8 / 6.25 = 1.28 s, then 30 cycles (4.8 s) are measured.
    const double settleSeconds = 8.0 / std::min (hz, corner);
    const int settle = static_cast<int> (settleSeconds * sampleRate);
    const int window = static_cast<int> (30.0 / hz * sampleRate);
    auto x = sine (hz, sampleRate, settle + window);

    // A fresh pair for each measurement keeps the states of an earlier frequency out of this one.
    CutPair pair;
    pair.prepare (sampleRate);
    inPieces (x, pieceLength, [&] (float* data, int n) { pair.process (&data, 1, n, settings); });
    // 0.5 is the default amplitude of sine(), so an unchanged signal reads 0 dB.
    return toDb (amplitudeAt (x, settle, settle + window, hz, sampleRate) / 0.5);
}

struct CornerCase
{
    double sampleRate;
    bool highPass;
    double hz;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CornerCase.
void PrintTo (const CornerCase& c, std::ostream* os)
{
    *os << (c.highPass ? "high-pass " : "low-pass ") << c.hz << " Hz at " << c.sampleRate;
}

class CutPairCorners : public ::testing::TestWithParam<CornerCase>
{
};

TEST_P (CutPairCorners, IsThreeDecibelsDownAtTheCornerAndFallsTwelveDecibelsPerOctave)
{
    const auto c = GetParam();
    CutPair::Settings s;
    s.highOn = c.highPass;
    s.highHz = c.hz;
    s.lowOn = ! c.highPass;
    s.lowHz = c.hz;

    // -3.0103 dB is 20 log10 (1 / sqrt 2), the corner level of a second-order Butterworth filter.
    EXPECT_NEAR (levelDb (c.sampleRate, s, c.hz, c.hz), -3.0103, 0.02);

    if (c.highPass)
    {
        EXPECT_NEAR (levelDb (c.sampleRate, s, 8.0 * c.hz, c.hz), 0.0, 0.05);
        // The slope is taken well below the corner, where the curve is nearly straight: the
        // analogue Butterworth gives about -24.1 dB at a quarter and -36.1 dB at an eighth.
        const double quarter = levelDb (c.sampleRate, s, c.hz / 4.0, c.hz);
        const double eighth = levelDb (c.sampleRate, s, c.hz / 8.0, c.hz);
        EXPECT_NEAR (quarter - eighth, 12.0, 0.3);
    }
    else
    {
        EXPECT_NEAR (levelDb (c.sampleRate, s, c.hz / 8.0, c.hz), 0.0, 0.05);
        // So near the corner the slope is not yet the full 12 dB: the analogue curve gives -12.3
        // dB at twice and -24.1 dB at four times the corner, 11.8 dB apart, hence a lower bound of
        // 11.7.
        const double twice = levelDb (c.sampleRate, s, 2.0 * c.hz, c.hz);
        const double fourTimes = levelDb (c.sampleRate, s, 4.0 * c.hz, c.hz);
        // The bilinear transform only steepens a low-pass towards Nyquist.
        EXPECT_GE (twice - fourTimes, 11.7);
        EXPECT_LT (fourTimes, -20.0);
    }
}

INSTANTIATE_TEST_SUITE_P (TableOfRates, CutPairCorners,
                          ::testing::Values (CornerCase { 44100.0, true, 50.0 }, CornerCase { 48000.0, true, 50.0 },
                                             CornerCase { 96000.0, true, 50.0 }, CornerCase { 44100.0, true, 120.0 },
                                             CornerCase { 96000.0, true, 1000.0 }, CornerCase { 44100.0, false, 4500.0 },
                                             CornerCase { 48000.0, false, 4500.0 }, CornerCase { 96000.0, false, 4500.0 },
                                             CornerCase { 48000.0, false, 1000.0 }));

TEST (CutPair, StartsAtFullStrengthOnTheFirstCall)
{
    CutPair pair;
    pair.prepare (48000.0);
    CutPair::Settings s { true, 1000.0, false, 4500.0 };
    std::vector<float> step (480, 1.0f);
    float* data = step.data();
    pair.process (&data, 1, 480, s);

    // A 1 kHz high-pass has long forgotten a step after 5 ms; a fade-in would still pass it.
    EXPECT_LT (std::abs (step[240]), 0.01f);
    EXPECT_EQ (pair.highSection().fade(), 1.0f);
    EXPECT_EQ (pair.lowSection().fade(), 0.0f);
}

TEST (CutPair, SwitchingASectionFadesOverFifteenMillisecondsWithoutAJump)
{
    const double rate = 48000.0;
    CutPair pair;
    pair.prepare (rate);
    CutPair::Settings s { false, 50.0, false, 1000.0 };
    auto x = sine (8000.0, rate, 4800, 0.5);
    const auto dry = x;

    int done = 0;
    std::vector<float> fadeAt;
    inPieces (x, 64, [&] (float* data, int n) {
        // `done` still counts the samples before this piece. 960 is 15 pieces of 64, so the switch
        // falls exactly on a piece start, and fadeAt[k] holds the fade after (k + 1) * 64 samples.
        s.lowOn = done >= 960;
        pair.process (&data, 1, n, s);
        done += n;
        fadeAt.push_back (pair.lowSection().fade());
    });

    // Before the switch the pair is off: the signal passes untouched.
    for (int i = 0; i < 960; ++i)
        ASSERT_EQ (x[static_cast<size_t> (i)], dry[static_cast<size_t> (i)]);
    // 720 samples of fade at 48 kHz: half way after 360 samples, complete after 720.
    EXPECT_NEAR (fadeAt[(960 + 384) / 64 - 1], 384.0f / 720.0f, 0.01f);
    // The fade ends between two pieces: 704 samples in it stands at about 0.98, and the next
    // reading, at 768, must be exactly 1.
    EXPECT_LT (fadeAt[(960 + 704) / 64 - 1], 1.0f);
    EXPECT_EQ (fadeAt[(960 + 768) / 64 - 1], 1.0f);
    // The output blends smoothly: no sample step beyond the input's own.
    EXPECT_LE (maxStep (x), maxStep (dry) * 1.01f);
    // Fully faded in, 8 kHz through a 1 kHz low-pass is about -36 dB.
    EXPECT_LT (toDb (amplitudeAt (x, 2400, 4800, 8000.0, rate) / 0.5), -30.0);
}

TEST (CutPair, SwitchedOffSectionFadesOutAndThenPassesTheSignalExactly)
{
    CutPair pair;
    pair.prepare (48000.0);
    CutPair::Settings s { true, 200.0, false, 4500.0 };
    auto x = sine (100.0, 48000.0, 9600, 0.5);
    const auto dry = x;
    int done = 0;
    inPieces (x, 100, [&] (float* data, int n) {
        s.highOn = done < 2400;
        pair.process (&data, 1, n, s);
        done += n;
    });
    EXPECT_EQ (pair.highSection().fade(), 0.0f);
    EXPECT_LE (maxStep (x), maxStep (dry) * 1.01f);
    // The fade from sample 2400 lasts 720 samples and ends at 3120, inside a piece of 100; 3200 is
    // the next piece boundary. From there the match must be exact, not merely close.
    for (int i = 2400 + 800; i < 9600; ++i)
        ASSERT_EQ (x[static_cast<size_t> (i)], dry[static_cast<size_t> (i)]) << "sample " << i;
}

TEST (CutPair, CornerGlidesInLogFrequency)
{
    CutPair pair;
    pair.prepare (48000.0);
    CutPair::Settings s { true, 40.0, false, 4500.0 };
    std::vector<float> silence (45 * 32, 0.0f);
    float* data = silence.data();
    pair.process (&data, 1, 1, s);
    pair.process (&data, 1, 31, s); // back on the 32-sample grid

    s.highHz = 80.0;
    pair.process (&data, 1, 45 * 32, s);
    // About 1% of the octave is left after 1440 samples (30 ms): 80 * 2^-0.0101 = 79.44. A glide
    // linear in Hz with 1% left would stand at 79.6 and fail.
    EXPECT_NEAR (pair.highSection().hz(), 79.44, 0.01);

    s.highHz = 120.0;
    pair.process (&data, 1, static_cast<int> (0.03 * 48000.0), s);
    // The absolute log ratio allows 1% on either side of 120 Hz.
    EXPECT_LT (std::abs (std::log (pair.highSection().hz() / 120.0)), std::log (1.01));
}

TEST (CutPair, GlidingCornerDoesNotClick)
{
    CutPair pair;
    pair.prepare (44100.0);
    CutPair::Settings s { true, 40.0, true, 2000.0 };
    auto x = sine (700.0, 44100.0, 44100, 0.5);
    const auto dry = x;
    int done = 0;
    inPieces (x, 128, [&] (float* data, int n) {
        // Jump the corners every 50 ms.
        const bool odd = (done / 2205) % 2 == 1;
        // Settings change between pieces only, so the jump due at sample 2205 takes effect with
        // the piece starting at 2304.
        s.highHz = odd ? 400.0 : 40.0;
        s.lowHz = odd ? 1200.0 : 8000.0;
        pair.process (&data, 1, n, s);
        done += n;
    });
    // Fast glides ring a little (time-varying states), but nothing near a click, which
    // would jump by the order of the signal itself.
    EXPECT_LE (maxStep (x, 100), maxStep (dry) * 1.5f);
}

TEST (CutPair, CornersAreLimitedToOneHertzAndNearlyNyquist)
{
    CutPair pair;
    pair.prepare (48000.0);
    // Designing without processing is enough to read the limited corners. 30 kHz lies above the 24
    // kHz Nyquist frequency and comes down to 0.45 * 48000 = 21600; NaN ends at the lower limit.
    pair.designIfNeeded ({ true, 0.0, true, 30000.0 });
    EXPECT_EQ (pair.highSection().hz(), 1.0);
    EXPECT_EQ (pair.lowSection().hz(), 21600.0);
    EXPECT_EQ (CutPair::normaliseCorner (std::nan (""), 48000.0), 1.0);
}

TEST (CutPair, OffSectionFollowsItsCornerAtOnce)
{
    CutPair pair;
    pair.prepare (48000.0);
    CutPair::Settings s { false, 50.0, false, 4500.0 };
    std::vector<float> x (64, 0.0f);
    float* data = x.data();
    pair.process (&data, 1, 64, s);
    s.highHz = 300.0;
    pair.process (&data, 1, 64, s);
    // Exact equality after 64 samples rules out a glide, which would still be on its way from 50
    // Hz.
    EXPECT_EQ (pair.highSection().hz(), 300.0);
    EXPECT_EQ (pair.highSection().phase(), 0);
}

TEST (CutPair, FiltersOnlyTheFirstTwoChannels)
{
    CutPair pair;
    pair.prepare (48000.0);
    auto a = sine (30.0, 48000.0, 4800);
    auto b = a;
    auto c = a;
    const auto dry = a;
    float* channels[] = { a.data(), b.data(), c.data() };
    pair.process (channels, 3, 4800, { true, 500.0, false, 4500.0 });
    // Equal inputs must give equal outputs, which would fail if the two channels shared filter
    // states.
    EXPECT_EQ (a, b);
    EXPECT_NE (a, dry);
    EXPECT_EQ (c, dry);
}

TEST (CutPair, RecoversFromANonFiniteSampleAndLeavesNoDenormalTail)
{
    CutPair pair;
    pair.prepare (48000.0);
    const CutPair::Settings s { true, 80.0, true, 3000.0 };
    auto x = sine (440.0, 48000.0, 48000, 0.5);
    x[1000] = std::numeric_limits<float>::quiet_NaN();
    // The silent second half lets the filters ring out, so that decaying states would show up as
    // denormals. The test sets no flush-to-zero mode itself.
    std::fill (x.begin() + 24000, x.end(), 0.0f);
    inPieces (x, 256, [&] (float* data, int n) { pair.process (&data, 1, n, s); });

    // The bad states are cleared at the end of the 32-sample span that saw the NaN.
    const std::vector<float> after (x.begin() + 1024, x.end());
    EXPECT_TRUE (allFiniteAndNormal (after));
    EXPECT_EQ (x.back(), 0.0f);
}

TEST (CutPair, ProcessAllocatesNothing)
{
    CutPair pair;
    pair.prepare (48000.0);
    auto x = sine (440.0, 48000.0, 4096);
    auto y = x;
    float* channels[] = { x.data(), y.data() };
    CutPair::Settings s { true, 50.0, false, 4500.0 };

    // Counting starts after prepare and the buffers, whose allocations are allowed.
    AllocationCounter counter;
    for (int i = 0; i < 16; ++i)
    {
        // Flipping every 256 samples reverses the 720-sample fade before it can finish, while the
        // high-pass corner moves 10 Hz per call, so fades and corner changes are both covered by
        // the count.
        s.lowOn = i % 2 == 0;
        s.highHz = 40.0 + i * 10.0;
        pair.process (channels, 2, 256, s);
    }
    EXPECT_EQ (counter.allocations(), 0u);
}
} // namespace
