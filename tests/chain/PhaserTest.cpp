/*
 * Drives the phaser with sines and checks levels, notch movement, step size and finiteness in what
 * comes back. The audio tests prepare a Phaser at 48 kHz, initialise it with the settings and send
 * buffers through run, which overwrites them, so measurements are taken on the vectors that held
 * the input. Static behaviour is read as one steady gain through gainAt, while the sweep is
 * followed as a row of short-frame levels through envelope.
 */
#include "chain/Phaser.h"

#include "AllocationCounter.h"
#include "EffectSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using tonewell::dsp::Phaser;
namespace sig = tonewell::test;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;

// Processes in place in blocks of 256, the last one possibly shorter: 24000 samples give 93 full
// blocks and one of 192. A right buffer must be at least as long as left, since left alone sets
// the length.
void run (Phaser& p, const Phaser::Settings& s, std::vector<float>& left, std::vector<float>* right = nullptr)
{
    for (size_t pos = 0; pos < left.size(); pos += block)
    {
        const int n = static_cast<int> (std::min (left.size() - pos, static_cast<size_t> (block)));
        float* channels[] = { left.data() + pos, right != nullptr ? right->data() + pos : nullptr };
        p.process (channels, right != nullptr ? 2u : 1u, n, s);
    }
}

// Steady gain in dB of the phaser for a sine.
double gainAt (double hz, const Phaser::Settings& s)
{
    Phaser p;
    p.prepare (rate, s);
    p.initialise (s);
    // Half a second is rendered and just its second half measured, so the start-up does not count.
    // The divisor is the input's own rms, about 0.177, which puts an unchanged tone at 0 dB.
    auto x = sig::sine (hz, 0.25, rate, 24000);
    run (p, s, x);
    return sig::toDb (sig::rms (x, 12000, 24000) / (0.25 / std::sqrt (2.0)));
}
} // namespace

TEST (Phaser, FixedCornerGivesNotchesWhereTheStagesTurnHalfAPeriod)
{
    // Depth 0 holds the corner at 707.1 Hz. Four stages turn by 180 degrees at
    // 707.1 * tan(22.5 deg) and by 540 degrees at 707.1 * tan(67.5 deg); six stages turn by
    // 540 degrees at the corner itself.
    const double corner = 707.1067811865476;
    const Phaser::Settings four { 0.5f, 1.0f, 0.0f, 0.0f, 4 };
    const Phaser::Settings six { 0.5f, 1.0f, 0.0f, 0.0f, 6 };
    struct Case { double hz; const Phaser::Settings& settings; double lo, hi; };
    // The 20 Hz case lies far below the corner: each stage turns by 2 * atan(20 / 707.1), about
    // 3.2 degrees, so six turn by 19.4 and an even mix keeps cos(9.7 deg) of the level, about
    // -0.13 dB. Its lower limit is looser for that reason.
    for (const Case c : { Case { corner * std::tan (sig::pi / 8.0), four, -200.0, -35.0 },
                          Case { corner * std::tan (3.0 * sig::pi / 8.0), four, -200.0, -35.0 },
                          Case { corner, four, -0.1, 0.1 },
                          Case { corner, six, -200.0, -35.0 },
                          Case { 20.0, six, -0.3, 0.1 } })
    {
        const double g = gainAt (c.hz, c.settings);
        EXPECT_GT (g, c.lo) << c.hz << " Hz, " << c.settings.stages << " stages";
        EXPECT_LT (g, c.hi) << c.hz << " Hz, " << c.settings.stages << " stages";
    }
}

TEST (Phaser, FeedbackIsLimitedAtFullMix)
{
    // At the corner four stages pass in phase: the loop gives (1 + B) / (1 - B); with mix 1
    // the feedback 0.5 is held at 1/3, so the gain is 2 rather than 3.
    EXPECT_NEAR (gainAt (707.1067811865476, Phaser::Settings { 1.0f, 1.0f, 0.0f, 0.5f, 4 }), 20.0 * std::log10 (2.0), 0.05);
    // At mix 0.5 the same gain is reached with the feedback not held back: an even blend of the
    // dry 1 and the loop's 3 is again 2.
    EXPECT_NEAR (gainAt (707.1067811865476, Phaser::Settings { 0.5f, 1.0f, 0.0f, 0.5f, 4 }), 20.0 * std::log10 (2.0), 0.05);
}

namespace
{
std::vector<double> envelope (const std::vector<float>& x, int frame)
{
    std::vector<double> e;
    for (size_t pos = 0; pos + static_cast<size_t> (frame) <= x.size(); pos += static_cast<size_t> (frame))
        e.push_back (sig::toDb (sig::rms (x, static_cast<int> (pos), static_cast<int> (pos) + frame)));
    return e;
}
} // namespace

TEST (Phaser, NotchesSweepWithTheOscillatorAndTheSecondChannelLeads)
{
    const Phaser::Settings s { 0.5f, 1.0f, 1.0f, 0.0f, 4 };
    Phaser p;
    p.prepare (rate, s);
    p.initialise (s);
    const int n = static_cast<int> (2.0 * rate);
    auto left = sig::sine (500.0, 0.25, rate, n), right = left;
    run (p, s, left, &right);

    const int frame = 240; // 5 ms
    const auto e0 = envelope (left, frame), e1 = envelope (right, frame);
    const auto [lo, hi] = std::minmax_element (e0.begin(), e0.end());
    EXPECT_GT (*hi - *lo, 20.0); // the notch passes over the tone

    // The second channel is a quarter period (250 ms = 50 frames) ahead.
    int bestLag = 0;
    double best = -1e300;
    // 200 lags of 5 ms cover one full 1 Hz sweep, so the match is not ambiguous by a period. The
    // sum also spans 200 frames, which keeps the constant part of the levels nearly equal from lag
    // to lag; i + lag reaches at most 398 of the 400 frames.
    for (int lag = 0; lag < 200; ++lag)
    {
        double sum = 0.0;
        for (size_t i = 0; i + 200 < e0.size(); ++i)
            sum += e0[i + static_cast<size_t> (lag)] * e1[i];
        if (sum > best)
        {
            best = sum;
            bestLag = lag;
        }
    }
    EXPECT_NEAR (bestLag, 50, 2);

    // Depth 0: nothing moves.
    const Phaser::Settings still { 0.5f, 1.0f, 0.0f, 0.0f, 4 };
    Phaser q;
    q.prepare (rate, still);
    q.initialise (still);
    auto x = sig::sine (500.0, 0.25, rate, n);
    run (q, still, x);
    const auto e = envelope (x, frame);
    const auto [qlo, qhi] = std::minmax_element (e.begin() + 10, e.end());
    EXPECT_LT (*qhi - *qlo, 0.1);
}

TEST (Phaser, SwitchingStagesGlidesWithoutAJump)
{
    Phaser::Settings s { 0.5f, 0.5f, 0.6f, 0.3f, 4 };
    Phaser p;
    p.prepare (rate, s);
    p.initialise (s);
    auto x = sig::sine (707.0, 0.5, rate, 9600);
    run (p, s, x);
    EXPECT_NE (p.stageState (0, 5), 0.0); // the unused stages keep running
    s.stages = 6;
    // The start phase, 707 * 9600 / 48000 = 141.4 turns, continues the first sine, so the input
    // itself brings no jump at the switch.
    auto y = sig::sine (707.0, 0.5, rate, 4800, 2.0 * sig::pi * 707.0 * 9600 / rate);
    run (p, s, y);
    // A 707 Hz sine of 0.5 moves by at most 0.046 per sample; a jump would show.
    EXPECT_LT (sig::largestStep (y.data(), 4800), 0.08);
}

TEST (Phaser, NonFiniteInputOrSettingsDoNotStick)
{
    const Phaser::Settings s { 0.7f, 3.0f, 1.0f, 0.5f, 6 };
    Phaser p;
    p.prepare (rate, s);
    p.initialise (s);
    auto x = sig::sine (300.0, 0.5, rate, 4096);
    x[100] = std::nanf ("");
    x[101] = INFINITY;
    run (p, s, x);
    EXPECT_TRUE (sig::allFinite (x));

    const Phaser::Settings bad { std::nanf (""), std::nanf (""), INFINITY, std::nanf (""), 6 };
    auto y = sig::sine (300.0, 0.5, rate, 4096);
    run (p, bad, y);
    EXPECT_TRUE (sig::allFinite (y));
    // Silence would be finite too; the input's rms is about 0.35, so this limit demands that
    // signal still passes.
    EXPECT_GT (sig::rms (y, 2048, 4096), 0.1);
}

TEST (Phaser, SettingsFromParameters)
{
    const auto s = Phaser::Settings::fromParameters (40.0f, 2.0f, 0.5f, 0.25f, 1.0f);
    EXPECT_FLOAT_EQ (s.mix, 0.4f);
    EXPECT_EQ (s.stages, 6);
    EXPECT_EQ (Phaser::Settings::fromParameters (40.0f, 2.0f, 0.5f, 0.25f, 0.5f).stages, 4);
}

TEST (Phaser, ProcessDoesNotAllocate)
{
    if (! tonewell::test::AllocationCounter::isActive())
        GTEST_SKIP() << "allocation counting is off in this build";
    const Phaser::Settings s { 0.5f, 1.0f, 0.8f, 0.3f, 6 };
    Phaser p;
    p.prepare (rate, s);
    auto l = sig::sine (300.0, 0.5, rate, 2048), r = l;
    // Counting begins after prepare and the test's own vectors, so initialise and process must
    // both run without touching the heap.
    tonewell::test::AllocationCounter counter;
    p.initialise (s);
    run (p, s, l, &r);
    EXPECT_EQ (counter.allocations(), 0u);
}
