/*
 * Pushes known signals through RateResampler and checks what pull returns: the delay, the first
 * samples, the behaviour when overfilled and the level after a round trip. pull reports how many
 * samples it wrote, which can be fewer than asked for, so the tests go by that count. Where
 * position matters the input is a ramp, so a sample's value tells where it came from. The kernel
 * table is checked directly.
 */
#include "devices/RateResampler.h"

#include "DeviceFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace
{
using vardo::nam::RateResampler;

TEST (RateResampler, EqualRatesDelayByExactly32Samples)
{
    // Two rates of 0 are equal too, so they must take the same bypass and build no table.
    for (const double rate : { 48000.0, 0.0 })
    {
        RateResampler r;
        r.configure (64, rate, rate);
        EXPECT_TRUE (r.isBypass());
        EXPECT_TRUE (r.kernelTable().empty());

        std::vector<float> in (200), out;
        std::iota (in.begin(), in.end(), 1.0f);
        // Pieces of 20 are shorter than the delay, so the delay has to carry over from one push to
        // the next.
        for (std::size_t done = 0; done < in.size(); done += 20)
        {
            r.push (in.data() + done, 20);
            float piece[64];
            const int got = r.pull (piece, 64);
            out.insert (out.end(), piece, piece + got);
        }
        ASSERT_GE (out.size(), 200u);
        // 32 zeros come first, then the ramp: out[32] is 1.
        for (std::size_t i = 0; i < 200; ++i)
            EXPECT_EQ (out[i], i < 32 ? 0.0f : in[i - 32]) << i;
    }
}

TEST (RateResampler, FreshResamplerGivesNothingUntilPushed)
{
    RateResampler r;
    r.configure (64, 44100.0, 48000.0);
    float out[8];
    EXPECT_EQ (r.pull (out, 8), 0);
    const float one = 1.0f;
    r.push (&one, 1);
    // An output advances the input by 44100 / 48000 = 0.91875 samples, so one pushed sample is
    // enough for one output.
    EXPECT_GE (r.pull (out, 8), 1);
    EXPECT_EQ (out[0], 0.0f) << "the first outputs carry the zero history";
}

TEST (RateResampler, KernelRowsSumToOneAndPeakAtTheCentre)
{
    RateResampler r;
    r.configure (512, 44100.0, 48000.0);
    EXPECT_DOUBLE_EQ (r.stepSize(), 0.91875);
    const std::vector<float>& table = r.kernelTable();
    // 64 taps for each of 513 rows, because row 512 closes the range that starts with row 0.
    ASSERT_EQ (table.size(), 513u * 64u);
    for (int row = 0; row <= 512; ++row)
    {
        const float* taps = table.data() + row * 64;
        // A row that sums to 1 passes a constant signal at its own level, whatever the position
        // between two samples.
        const double sum = std::accumulate (taps, taps + 64, 0.0);
        EXPECT_NEAR (sum, 1.0, 1e-5) << row;
    }
    EXPECT_EQ (std::max_element (table.begin(), table.begin() + 64) - table.begin(), 31);

    RateResampler down;
    down.configure (512, 48000.0, 44100.0);
    EXPECT_NEAR (down.stepSize(), 1.0884353741496598, 1e-12);
}

TEST (RateResampler, OverfullPushKeepsTheNewestSamples)
{
    RateResampler r;
    r.configure (8, 48000.0, 48000.0); // room 8 + 72 = 80 samples
    std::vector<float> in (100);
    std::iota (in.begin(), in.end(), 1.0f);
    r.push (in.data(), 100);
    float out[100];
    const int got = r.pull (out, 100);
    ASSERT_GT (got, 0);
    // The oldest 20 of the 100 samples are dropped, so in[20] is the first one kept and the output
    // starts with in[51], which is 52.
    EXPECT_EQ (out[0], in[20 + 31]) << "reading restarts at 31 in the newest 80 samples";
}

// A sine converted up and back down keeps its frequency and level.
TEST (RateResampler, RoundTripKeepsLevel)
{
    RateResampler up, down;
    up.configure (2 * 64 + 16, 44100.0, 48000.0);
    // 64 host samples become about 70 model samples, since 64 / 0.91875 is 69.7; the buffer of 100
    // leaves room for a block that gives one more.
    down.configure (2 * 100 + 16, 48000.0, 44100.0);
    const auto in = devices_test::sine (1000.0, 44100.0, 44100);
    std::vector<float> out;
    float model[100], host[64];
    for (std::size_t done = 0; done + 64 <= in.size(); done += 64)
    {
        up.push (in.data() + done, 64);
        const int m = up.pull (model, 100);
        down.push (model, m);
        const int h = down.pull (host, 64);
        EXPECT_EQ (h, 64) << "never short once started";
        out.insert (out.end(), host, host + h);
    }
    // Skips the first 0.1 s, where the output still holds the zero history. The count is 0.8 s, or
    // 800 periods.
    const std::size_t start = 4410, count = 35280; // whole periods of 1 kHz
    const double gain = devices_test::toneLevel (out.data() + start, count, 1000.0, 44100.0)
                        / devices_test::toneLevel (in.data() + start, count, 1000.0, 44100.0);
    EXPECT_NEAR (devices_test::decibels (gain), 0.0, 0.01);
    // The round trip lags by 32 host samples plus 32 model samples.
    const double lag = 32.0 + 32.0 * 44100.0 / 48000.0;
    double worst = 0.0;
    for (std::size_t i = start; i < start + 2000; ++i)
    {
        const double expected = 0.5 * std::sin (2.0 * M_PI * 1000.0 * (static_cast<double> (i) - lag) / 44100.0);
        worst = std::max (worst, std::fabs (out[i] - expected));
    }
    EXPECT_LT (worst, 1e-3);
}
} // namespace
