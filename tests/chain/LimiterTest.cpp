/*
 * Runs a look-ahead limiter over synthetic signals and measures its delay, peak level, gain
 * reduction and current ceiling, then checks a plain delay of the same 63 samples. Processing is
 * mostly in place, so a buffer holds the output after the call, and at 48 kHz output i belongs to
 * input i - 63. Peaks are also measured between samples by an interpolator defined here, since a
 * waveform can pass the ceiling there while its samples do not.
 */
#include "chain/Limiter.h"
#include "chain/LimiterBypassDelay.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

using tonewell::dsp::Limiter;
using tonewell::dsp::LimiterBypassDelay;

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double rate = 48000.0;

using Signal = std::vector<float>;

Signal sine (double hz, double amplitude, int length)
{
    Signal x ((size_t) length);
    for (int i = 0; i < length; ++i)
        x[(size_t) i] = (float) (amplitude * std::sin (2.0 * pi * hz * i / rate));
    return x;
}

double db (double gain) { return 20.0 * std::log10 (std::max (gain, 1e-30)); }

// Peak between samples, found by windowed-sinc interpolation at 8 times the rate.
double truePeak (const Signal& x, size_t from)
{
    constexpr int factor = 8, halfWidth = 48;
    // One kernel of 96 taps per eighth of a sample; kernel p gives the value at n + p/8. For p = 4
    // the two nearest samples have t = -0.5 and 0.5 and weigh the same. Kernel 0 gives back the
    // sample itself, so sample peaks count too.
    std::vector<std::vector<double>> kernels (factor, std::vector<double> (2 * halfWidth));
    for (int p = 0; p < factor; ++p)
        for (int k = -halfWidth + 1; k <= halfWidth; ++k)
        {
            const double t = k - (double) p / factor;
            const double sinc = std::fabs (t) < 1e-12 ? 1.0 : std::sin (pi * t) / (pi * t);
            // The cosine window reaches zero at t = ±48, so the endless sinc is faded out instead
            // of cut off.
            kernels[(size_t) p][(size_t) (k + halfWidth - 1)] = sinc * (0.5 + 0.5 * std::cos (pi * t / halfWidth));
        }
    double peak = 0.0;
    // A kernel reads from n - 47 to n + 48, which sets both loop bounds and keeps the unsigned
    // index from wrapping. A signal too short for one kernel gives 0.
    for (size_t n = std::max<size_t> (from, halfWidth); n + halfWidth < x.size(); ++n)
        for (const auto& kernel : kernels)
        {
            double sum = 0.0;
            for (int k = 0; k < 2 * halfWidth; ++k)
                sum += x[n - halfWidth + 1 + (size_t) k] * kernel[(size_t) k];
            peak = std::max (peak, std::fabs (sum));
        }
    return peak;
}

// Overwrites the channels with the output; the last block may be shorter. Needs between one and
// Limiter::maxChannels channels, each at least as long as the first.
void processInBlocks (Limiter& limiter, std::vector<Signal>& channels, int block)
{
    const int total = (int) channels[0].size();
    float* pointers[Limiter::maxChannels];
    for (int start = 0; start < total; start += block)
    {
        for (size_t c = 0; c < channels.size(); ++c)
            pointers[c] = channels[c].data() + start;
        limiter.process (pointers, (int) channels.size(), std::min (block, total - start));
    }
}

Limiter preparedLimiter (double ceilingDb, int channels = 2, int block = 512)
{
    Limiter limiter;
    limiter.prepare (rate, channels, block);
    // Ceiling in dB and release in milliseconds. As the first setting after prepare() it takes
    // effect at once, without a glide.
    limiter.setParameters ({ ceilingDb, 60.0 });
    return limiter;
}
} // namespace

TEST (Limiter, LatencyIsFifteenPlusOneMillisecond)
{
    struct Case { double rate; int lookAhead; int latency; };
    // The look-ahead is 1 ms in whole samples, 44.1 becoming 44, yet at 1000 Hz, where that would
    // be one sample, it is 2. The other 15 samples of latency are the same at each rate.
    for (auto c : { Case { 48000.0, 48, 63 }, Case { 44100.0, 44, 59 }, Case { 96000.0, 96, 111 }, Case { 1000.0, 2, 17 } })
    {
        Limiter limiter;
        limiter.prepare (c.rate, 2, 512);
        ASSERT_TRUE (limiter.isReady()) << c.rate;
        EXPECT_EQ (limiter.lookAheadSamples(), c.lookAhead) << c.rate;
        EXPECT_EQ (limiter.latencySamples(), c.latency) << c.rate;
    }
}

// Below the ceiling the limiter is a pure delay of its reported latency, at any block size.
TEST (Limiter, QuietSignalComesOutDelayedByTheLatency)
{
    const Signal input = sine (1000.0, 0.25, 9600);
    for (int block : { 1, 64, 1000, 4096 })
    {
        Limiter limiter = preparedLimiter (-1.0, 2, 4096);
        std::vector<Signal> channels { input, input };
        processInBlocks (limiter, channels, block);
        // Exactly 0, because a peak of 0.25 (-12 dB) lies about 11 dB under the ceiling and must
        // not move the gain.
        EXPECT_EQ (limiter.gainReductionDb(), 0.0f);
        for (size_t i = 500; i < input.size(); ++i)
            ASSERT_NEAR (channels[0][i], input[i - 63], 1e-4f) << "block " << block << " at " << i;
        EXPECT_EQ (channels[0], channels[1]);
    }
}

TEST (Limiter, FullScaleSineIsHeldAtTheCeilingBetweenSamples)
{
    for (double hz : { 997.0, 5000.0, 11025.0 })
    {
        Limiter limiter = preparedLimiter (-1.3);
        std::vector<Signal> channels { sine (hz, 1.0, 24000), sine (hz, 0.5, 24000) };
        processInBlocks (limiter, channels, 512);
        // Starts 100 ms in, once the limiter has settled.
        const double peakDb = db (truePeak (channels[0], 4800));
        EXPECT_LT (peakDb, -1.3 + 0.05) << hz;
        EXPECT_GT (peakDb, -1.3 - 0.3) << hz << ": limited far below the ceiling";
    }
}

// Loud and spiky material: the peaks a listener's converter would reconstruct stay
// under the ceiling (the chain gives the limiter 1 dB of margin below the user's).
TEST (Limiter, HardMaterialKeepsItsTruePeakUnderTheCeiling)
{
    std::mt19937 rng (3);
    std::normal_distribution<float> gauss (0.0f, 2.0f);
    Signal noise (24000), square (24000), clipped (24000);
    for (size_t i = 0; i < noise.size(); ++i)
    {
        noise[i] = gauss (rng);
        // Jumps from 4 to -4 make the curve between neighbouring samples overshoot, where a look
        // at the samples alone would miss the peak.
        square[i] = (i / 37) % 2 == 0 ? 4.0f : -4.0f;
        clipped[i] = (float) std::clamp (10.0 * std::sin (2.0 * pi * 110.0 * (double) i / rate), -3.0, 3.0);
    }
    for (const Signal* input : { &noise, &square, &clipped })
    {
        Limiter limiter = preparedLimiter (-1.0);
        std::vector<Signal> channels { *input, *input };
        processInBlocks (limiter, channels, 256);
        EXPECT_LT (db (truePeak (channels[0], 2400)), -1.0 + 1.0);
        float samplePeak = 0.0f;
        for (size_t i = 2400; i < channels[0].size(); ++i)
            samplePeak = std::max (samplePeak, std::fabs (channels[0][i]));
        EXPECT_LT (db (samplePeak), -1.0 + 0.5);
    }
}

TEST (Limiter, SpikeIsCaughtAheadAndReleasesWithSixtyMilliseconds)
{
    Limiter limiter = preparedLimiter (-1.0, 1);
    Signal x (48000, 0.0f);
    x[1000] = 8.0f; // +18 dB
    float* channel[] { x.data() };
    std::vector<float> reduction;
    // Blocks of 48 samples make the index into reduction a time in milliseconds. A spike at +18 dB
    // under a ceiling of -1 dB calls for about 19 dB of reduction.
    for (int start = 0; start < (int) x.size(); start += 48)
    {
        float* piece[] { channel[0] + start };
        limiter.process (piece, 1, 48);
        reduction.push_back (limiter.gainReductionDb());
    }
    // The spike comes out at 1000 + 63 already attenuated to the ceiling.
    EXPECT_LT (std::fabs (x[1063]), (float) std::pow (10.0, -1.0 / 20.0) * 1.001f);
    EXPECT_GT (std::fabs (x[1063]), 0.5f);

    // Reduction is reported as negative dB, so the smallest value is the deepest.
    const auto deepest = std::min_element (reduction.begin(), reduction.end());
    ASSERT_LT (*deepest, -15.0f);
    const size_t at = (size_t) (deepest - reduction.begin());
    // One time constant later (60 blocks of 1 ms) the dB value has fallen to 1/e.
    EXPECT_NEAR (reduction[at + 60] / *deepest, std::exp (-1.0), 0.03);
}

TEST (Limiter, LoweringTheCeilingGlidesRaisingIsImmediate)
{
    Limiter limiter = preparedLimiter (-1.0);
    EXPECT_DOUBLE_EQ (limiter.currentCeilingDb(), -1.0);
    std::vector<Signal> silence { Signal (480, 0.0f), Signal (480, 0.0f) };
    processInBlocks (limiter, silence, 480);

    limiter.setParameters ({ -7.0, 60.0 });
    // A lower ceiling does not move the current one by itself; the glide advances as audio, even
    // silence, is processed.
    EXPECT_DOUBLE_EQ (limiter.currentCeilingDb(), -1.0);
    std::vector<Signal> twoMs { Signal (96, 0.0f), Signal (96, 0.0f) };
    processInBlocks (limiter, twoMs, 96);
    // These 2 ms are one time constant of the glide: of the 6 dB to go, 6/e = 2.2 are left, which
    // gives about -4.79 dB.
    EXPECT_NEAR (limiter.currentCeilingDb(), -7.0 + 6.0 * std::exp (-1.0), 0.01);
    std::vector<Signal> longer { Signal (4800, 0.0f), Signal (4800, 0.0f) };
    processInBlocks (limiter, longer, 480);
    // After 50 more time constants the rest, 6 * e^-51, is too small to change a double near 7, so
    // exact equality can be asked for.
    EXPECT_DOUBLE_EQ (limiter.currentCeilingDb(), -7.0);

    limiter.setParameters ({ -2.0, 60.0 });
    EXPECT_DOUBLE_EQ (limiter.currentCeilingDb(), -2.0);

    // After a reset the next setting lands at once, downwards too.
    limiter.reset();
    limiter.setParameters ({ -9.0, 60.0 });
    EXPECT_DOUBLE_EQ (limiter.currentCeilingDb(), -9.0);

    // A NaN ceiling falls back to -1 dB. Coming from -9 dB this is a raise, so it shows at once.
    limiter.setParameters ({ std::numeric_limits<double>::quiet_NaN(), 60.0 });
    EXPECT_DOUBLE_EQ (limiter.currentCeilingDb(), -1.0);
}

TEST (Limiter, NonFiniteInputBecomesSilenceAndTheLimiterRecovers)
{
    Limiter limiter = preparedLimiter (-1.0);
    const Signal clean = sine (1000.0, 2.0, 4800);
    std::vector<Signal> channels { clean, clean };
    processInBlocks (limiter, channels, 480);

    std::vector<Signal> bad { Signal (480, std::numeric_limits<float>::quiet_NaN()),
                              Signal (480, std::numeric_limits<float>::infinity()) };
    bad[0][100] = -std::numeric_limits<float>::infinity();
    processInBlocks (limiter, bad, 480);
    // bad now holds output: its first 63 samples are still the delayed end of the sine, and the
    // silenced input follows. That is why the check for silence below starts at 120, past this
    // tail.
    for (const auto& channel : bad)
        for (float v : channel)
            ASSERT_TRUE (std::isfinite (v));
    EXPECT_TRUE (std::isfinite (limiter.gainReductionDb()));

    // The bad samples come out as a silent stretch, then the sine is limited as before.
    for (const auto& channel : bad)
        for (size_t i = 120; i < channel.size(); ++i)
            ASSERT_NEAR (channel[i], 0.0f, 1e-6f) << i;
    channels = { clean, clean };
    processInBlocks (limiter, channels, 480);
    EXPECT_NEAR (db (truePeak (channels[0], 2400)), -1.0, 0.3);
}

TEST (Limiter, ChangingTheChannelCountResets)
{
    Limiter limiter = preparedLimiter (-1.0);
    std::vector<Signal> loud { sine (1000.0, 4.0, 2400), sine (1000.0, 4.0, 2400) };
    processInBlocks (limiter, loud, 480);
    ASSERT_LT (limiter.gainReductionDb(), -6.0f);

    std::vector<Signal> quietMono { Signal (64, 0.0f) };
    // 64 samples last 1.3 ms, in which a 60 ms release gives back hardly any reduction, so exactly
    // 0 shows that the state was dropped.
    processInBlocks (limiter, quietMono, 64);
    EXPECT_EQ (limiter.gainReductionDb(), 0.0f);
}

TEST (Limiter, RefusedSetupsAndCallsLeaveTheAudioAlone)
{
    // NaN makes each ordered comparison false, so a test such as rate <= 0 would let it in. 49 Hz
    // is refused as too low, while 1000 Hz is accepted in the latency test.
    for (auto [sampleRate, channels] : { std::pair { 0.0, 2 }, std::pair { -1.0, 2 }, std::pair { 3000001.0, 2 },
                                         std::pair { std::numeric_limits<double>::quiet_NaN(), 2 },
                                         std::pair { 48000.0, 17 }, std::pair { 49.0, 2 } })
    {
        Limiter limiter;
        limiter.prepare (sampleRate, channels, 512);
        EXPECT_FALSE (limiter.isReady()) << sampleRate << " / " << channels;
        EXPECT_EQ (limiter.latencySamples(), 0);
        // At 5.0, far above full scale, a limiter that ran in spite of the refusal would leave its
        // mark on the buffer.
        std::vector<Signal> x { Signal (64, 5.0f) };
        processInBlocks (limiter, x, 64);
        EXPECT_EQ (x[0], Signal (64, 5.0f));
    }

    Limiter limiter = preparedLimiter (-1.0, 1); // one channel is prepared as two
    std::vector<Signal> three { Signal (64, 5.0f), Signal (64, 5.0f), Signal (64, 5.0f) };
    processInBlocks (limiter, three, 64);
    EXPECT_EQ (three[0], Signal (64, 5.0f));
}

TEST (Limiter, ProcessAllocatesNothingAcrossChunks)
{
    // A counter that is not active could report 0 without proving anything.
    if (! tonewell::test::AllocationCounter::isActive())
        GTEST_SKIP() << "allocation counting is not available in this build";
    Limiter limiter = preparedLimiter (-1.0, 2, 100);
    std::vector<Signal> channels { sine (1000.0, 3.0, 1000), sine (500.0, 3.0, 1000) };
    float* pointers[] { channels[0].data(), channels[1].data() };
    tonewell::test::AllocationCounter counter;
    limiter.process (pointers, 2, 1000); // ten chunks of the prepared block
    // No channels, then a changed channel count, which resets the limiter; neither may allocate.
    limiter.process (pointers, 0, 1000);
    limiter.process (pointers, 1, 1000);
    EXPECT_EQ (counter.allocations(), 0u);
}

//==============================================================================
TEST (LimiterBypassDelay, DelaysEveryChannelByTheLatencyAtAnyBlockSize)
{
    const Signal input = sine (700.0, 1.0, 3000);
    for (int block : { 1, 50, 63, 64, 1000 })
    {
        LimiterBypassDelay delay;
        delay.prepare (2, 63);
        std::vector<Signal> channels { input, input };
        for (int start = 0; start < 3000; start += block)
        {
            const int n = std::min (block, 3000 - start);
            float* in[] { channels[0].data() + start, channels[1].data() + start };
            delay.process (in, in, 2, n);
        }
        for (size_t i = 0; i < input.size(); ++i)
        {
            const float expected = i < 63 ? 0.0f : input[i - 63];
            ASSERT_EQ (channels[0][i], expected) << block << " at " << i;
            ASSERT_EQ (channels[1][i], expected) << block << " at " << i;
        }
    }
}

TEST (LimiterBypassDelay, FillingWithoutOutputKeepsTheLineInStep)
{
    const Signal input = sine (700.0, 1.0, 600);
    LimiterBypassDelay delay;
    delay.prepare (1, 63);
    const float* first[] { input.data() };
    // With a null output the samples are just stored. The next call starts at stream position 300,
    // so its first output is input 237, fed during this call.
    delay.process (first, nullptr, 1, 300);

    Signal rest (input.begin() + 300, input.end());
    float* second[] { rest.data() };
    delay.process (second, second, 1, 300);
    for (size_t i = 0; i < rest.size(); ++i)
        ASSERT_EQ (rest[i], input[300 + i - 63]) << i;
}

// The chain narrows to one channel and widens again later: the second channel comes back
// delayed from silence, with nothing of what it carried before it was left out.
TEST (LimiterBypassDelay, AChannelLeftOutComesBackFromSilence)
{
    LimiterBypassDelay delay;
    delay.prepare (2, 63);
    Signal loud (200, 1.0f), quiet (200, 0.01f);
    // One buffer split in two, so each channel carries 100 samples of 1.0, more than enough to
    // fill its 63 samples of delay.
    float* both[] { loud.data(), loud.data() + 100 };
    delay.process (both, both, 2, 100);
    float* first[] { quiet.data() };
    // Channel 0 now holds nothing but 0.01, while channel 1 takes no part. A leftover 1.0 would
    // later stand out against the expected silence.
    delay.process (first, first, 1, 200);

    Signal left (100, 0.01f), right (100, 0.01f);
    float* back[] { left.data(), right.data() };
    delay.process (back, back, 2, 100);
    for (size_t i = 0; i < right.size(); ++i)
        ASSERT_EQ (right[i], i < 63 ? 0.0f : 0.01f) << i;
    EXPECT_EQ (left, Signal (100, 0.01f));
}

TEST (LimiterBypassDelay, NoLatencyOrExtraChannelsPassStraightThrough)
{
    LimiterBypassDelay delay;
    delay.prepare (1, 0);
    EXPECT_EQ (delay.delaySamples(), 0);
    Signal a (10, 1.0f), b (10, 2.0f), outA (10), outB (10);
    const float* in[] { a.data(), b.data() };
    float* out[] { outA.data(), outB.data() };
    delay.process (in, out, 2, 10);
    EXPECT_EQ (outA, a);
    EXPECT_EQ (outB, b);

    delay.prepare (1, 5);
    // Channel 0 is now 5 samples late, so its first 1.0 lands at index 5. Channel 1 lies beyond
    // the one channel prepared and is copied undelayed.
    delay.process (in, out, 2, 10);
    EXPECT_EQ (outA[4], 0.0f);
    EXPECT_EQ (outA[5], 1.0f);
    EXPECT_EQ (outB, b);
}
