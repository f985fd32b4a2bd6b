/*
 * Checks the chorus by what it does to sines and impulses processed in place, and its trace by
 * comparing it with the chorus's own oscillator. Settings applied before prepare are in force from
 * the first sample; settings applied later glide in, and a mix that has come down to 0 leaves the
 * chorus idle, passing samples through bit for bit. Several tests subtract the input from the
 * output, which leaves the wet part alone because the dry signal stays in at full mix. The trace
 * sees no audio: it is told after each process call how many samples ran and with which settings.
 */
#include "chain/Chorus.h"
#include "chain/ChorusTrace.h"

#include "AllocationCounter.h"
#include "EffectSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using tonewell::dsp::Chorus;
using tonewell::dsp::ChorusTrace;
namespace sig = tonewell::test;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;

// The processor's settings for an amount: depth 3 ms at full mix.
Chorus::Settings amountSettings (float amount, float rateHz = 0.8f, float crossover = 300.0f)
{
    // The values go in by position: depth in ms, mix, rate in Hz, crossover in Hz and the 8 ms
    // delay the swing is centred on. An amount of 0.5 gives a depth of 1.5 ms and a mix of 0.5.
    return Chorus::Settings { 3.0f * amount, amount, rateHz, crossover, 8.0f };
}

// Feeds the signal in pieces of at most one block, the last one shorter if need be, and overwrites
// it with the output. right must be as long as left. A failed ASSERT leaves only this helper, so
// the calling test carries on.
void run (Chorus& c, std::vector<float>& left, std::vector<float>* right = nullptr)
{
    for (size_t pos = 0; pos < left.size(); pos += block)
    {
        const int n = static_cast<int> (std::min (left.size() - pos, static_cast<size_t> (block)));
        float* channels[] = { left.data() + pos, right != nullptr ? right->data() + pos : nullptr };
        ASSERT_TRUE (c.process (channels, right != nullptr ? 2 : 1, n));
    }
}
} // namespace

TEST (Chorus, AmountZeroLeavesTheSignalUntouched)
{
    Chorus c;
    c.applySettings (amountSettings (0.0f));
    c.prepare (rate, block, 2);
    auto l = sig::sine (2000.0, 0.5, rate, 4096), r = sig::sine (3000.0, 0.5, rate, 4096);
    const auto l0 = l, r0 = r;
    run (c, l, &r);
    EXPECT_EQ (l, l0);
    EXPECT_EQ (r, r0);
    EXPECT_TRUE (c.isIdle());
    EXPECT_EQ (c.lineLength(), 2048);
}

TEST (Chorus, LowsStayDryAndHighsAreChorused)
{
    auto wetLevel = [] (double hz) {
        Chorus c;
        c.applySettings (amountSettings (1.0f, 0.8f, 300.0f));
        c.prepare (rate, block, 1);
        auto x = sig::sine (hz, 0.5, rate, 24000);
        const auto dry = x;
        run (c, x);
        std::vector<float> wet (x.size());
        for (size_t i = 0; i < x.size(); ++i)
            wet[i] = x[i] - dry[i];
        // The first 100 ms are left out of both levels so that the fade-in of the line does not
        // lower the ratio.
        return sig::rms (wet, 4800, 24000) / sig::rms (dry, 4800, 24000);
    };
    EXPECT_LT (wetLevel (50.0), 0.01);
    EXPECT_GT (wetLevel (3000.0), 0.5);
}

TEST (Chorus, EchoOfAnImpulseLiesInTheSwingAroundEightMs)
{
    Chorus c;
    c.applySettings (amountSettings (1.0f, 2.0f, 100.0f));
    c.prepare (rate, block, 1);
    std::vector<float> x (static_cast<size_t> (rate / 4), 0.0f);
    // The impulse comes 100 ms in, well after the line's fade-in, so its echo arrives at full
    // level.
    const int at = 4800;
    x[static_cast<size_t> (at)] = 1.0f;
    run (c, x);
    x[static_cast<size_t> (at)] -= 1.0f; // leave the wet only
    int first = -1;
    for (size_t i = 0; i < x.size(); ++i)
        if (std::fabs (x[i]) > 1e-3f)
        {
            first = static_cast<int> (i);
            break;
        }
    // A depth of 3 ms around 8 ms allows 5 to 11 ms, with 0.1 ms of slack on either side. If no
    // echo was found, first is still -1 and the result is about -100 ms, which fails the lower
    // bound.
    const double firstMs = (first - at) * 1000.0 / rate;
    EXPECT_GE (firstMs, 4.9);
    EXPECT_LE (firstMs, 11.1);
}

TEST (Chorus, RampsInAndOutAndStopsAtTheEndOfTheRamp)
{
    Chorus c;
    c.applySettings (amountSettings (0.0f));
    c.prepare (rate, block, 1);
    auto x = sig::sine (2500.0, 0.5, rate, 4800);
    run (c, x);
    EXPECT_TRUE (c.isIdle());

    // No prepare in between: the change has to start from the idle state and ramp up by itself.
    // 4800 samples are 100 ms, enough for the mix to arrive at 1.
    c.applySettings (amountSettings (1.0f));
    std::vector<float> in = sig::sine (2500.0, 0.5, rate, 4800);
    auto out = in;
    run (c, out);
    EXPECT_FALSE (c.isIdle());
    EXPECT_NEAR (c.currentMix(), 1.0, 1e-12);
    // The line starts clean and fills through a 10 ms fade: the first ms adds almost nothing.
    double early = 0.0;
    for (int i = 0; i < 48; ++i)
        early = std::max (early, static_cast<double> (std::fabs (out[static_cast<size_t> (i)] - in[static_cast<size_t> (i)])));
    EXPECT_LT (early, 1e-3);

    // Amount back to 0: the ramp ends after 20 ms (960 samples); from there on the block
    // passes untouched.
    c.applySettings (amountSettings (0.0f));
    auto tail = sig::sine (2500.0, 0.5, rate, 2000);
    const auto tailIn = tail;
    float* ch[] = { tail.data() };
    // One call of 2000 samples, longer than the prepared block, puts the end of the ramp inside a
    // call. Sample 500 must still be changed, so the chorus may not stop early, and everything
    // from 960 on must be exact, so it may not wait for the end of the call either.
    ASSERT_TRUE (c.process (ch, 1, 2000));
    EXPECT_TRUE (c.isIdle());
    EXPECT_NE (tail[500], tailIn[500]);
    for (size_t i = 960; i < tail.size(); ++i)
        ASSERT_EQ (tail[i], tailIn[i]) << i;
}

TEST (Chorus, SecondChannelSwingsInQuadrature)
{
    Chorus mono, stereo;
    for (Chorus* c : { &mono, &stereo })
        c->applySettings (amountSettings (1.0f, 1.5f));
    mono.prepare (rate, block, 1);
    stereo.prepare (rate, block, 2);
    auto m = sig::sine (2000.0, 0.5, rate, 9600), l = m, r = m;
    run (mono, m);
    run (stereo, l, &r);
    // Both channels got the same input, so a difference between l and r can only come from the
    // second channel's shifted swing.
    EXPECT_EQ (m, l); // channel 0 follows the sine in both
    EXPECT_GT (sig::rms (l, 4800, 9600) - 0.0, 0.0);
    double difference = 0.0;
    for (size_t i = 4800; i < l.size(); ++i)
        difference = std::max (difference, static_cast<double> (std::fabs (l[i] - r[i])));
    EXPECT_GT (difference, 0.05);
}

TEST (Chorus, BlocksWithoutChannelsKeepTime)
{
    Chorus a, b;
    for (Chorus* c : { &a, &b })
    {
        c->applySettings (amountSettings (1.0f, 3.0f));
        c->prepare (rate, block, 1);
    }
    auto x = sig::sine (1000.0, 0.5, rate, 1000);
    float* ch[] = { x.data() };
    ASSERT_TRUE (a.process (ch, 1, 1000));
    // A call with no channels must move the oscillator, the mix ramp and the grid exactly as one
    // with audio does. The comparison is for equality, so both paths have to do the same
    // arithmetic, also after new settings arrive part way.
    ASSERT_TRUE (b.process (nullptr, 0, 1000));
    a.applySettings (amountSettings (0.5f, 5.0f));
    b.applySettings (amountSettings (0.5f, 5.0f));
    ASSERT_TRUE (a.process (ch, 1, 777));
    ASSERT_TRUE (b.process (nullptr, 0, 777));
    EXPECT_EQ (a.phase(), b.phase());
    EXPECT_EQ (a.currentMix(), b.currentMix());
    EXPECT_EQ (a.gridPosition(), b.gridPosition());

    // A null channel list is fine only with a count of 0. More channels than prepared, a null list
    // with a count of 1 and a negative length are all refused.
    float* three[] = { x.data(), x.data(), x.data() };
    EXPECT_FALSE (a.process (three, 2, 10)); // prepared for one channel
    EXPECT_FALSE (a.process (nullptr, 1, 10));
    EXPECT_FALSE (a.process (ch, 1, -1));
}

TEST (Chorus, NonFiniteInputStaysOutOfTheLine)
{
    Chorus c;
    c.applySettings (amountSettings (1.0f));
    c.prepare (rate, block, 1);
    auto x = sig::sine (3000.0, 0.5, rate, 4800);
    x[1000] = std::nanf ("");
    x[1001] = INFINITY;
    run (c, x);
    // The two bad samples themselves are not checked. What follows runs for about 79 ms, far
    // longer than the 11 ms longest delay, so anything bad stored in the line would have come out
    // by then.
    for (size_t i = 1002; i < x.size(); ++i)
        ASSERT_TRUE (std::isfinite (x[i])) << i;
    c.applySettings (Chorus::Settings { std::nanf (""), std::nanf (""), INFINITY, std::nanf (""), 8.0f });
    EXPECT_EQ (c.settings().mix, 1.0f);
    EXPECT_EQ (c.settings().rate, 0.8f);
}

TEST (ChorusTrace, FollowsTheChorusOscillatorAndPublishesEveryFiveMs)
{
    Chorus c;
    ChorusTrace trace;
    auto settings = amountSettings (0.0f, 1.0f);
    c.applySettings (settings);
    c.prepare (rate, block, 1);
    trace.prepare (rate, c.settings().rate);

    auto piece = [&] (float amount, float rateHz, bool record, int n) {
        settings = amountSettings (amount, rateHz);
        c.applySettings (settings);
        // Read before process, because that call can itself change whether the chorus is idle. The
        // trace then gets the settings as the chorus holds them, not as they were passed in.
        const bool wasIdle = c.isIdle();
        std::vector<float> x (static_cast<size_t> (n), 0.1f);
        float* ch[] = { x.data() };
        const bool ran = c.process (ch, 1, n);
        trace.advance (wasIdle, ran ? n : 0, record, c.settings().mix, c.settings().rate);
    };

    piece (1.0f, 1.0f, true, 480);
    EXPECT_NEAR (trace.phase(), c.phase(), 1e-9);
    EXPECT_EQ (trace.count(), 2u);

    // A rate change glides in both; the trace's closed form follows the per-sample glide.
    for (int k = 0; k < 40; ++k)
        piece (1.0f, 4.0f, true, 300);
    EXPECT_NEAR (trace.phase(), c.phase(), 1e-6);
    // 40 pieces of 300 samples make 12,000, or 50 more entries of 240 samples. 300 is no multiple
    // of 240, so entries also fall due in the middle of a piece. The total of 12,480 is one, so
    // the newest entry lies at the very end and its phase can be compared with the trace's current
    // one.
    EXPECT_EQ (trace.count(), 2u + 12000u / 240u);

    ChorusTrace::Entry entries[41];
    const int got = trace.readLatest (entries, 41);
    EXPECT_EQ (got, 41);
    EXPECT_TRUE (entries[40].continuous);
    EXPECT_NEAR (entries[40].phase, static_cast<float> (trace.phase()), 1e-3f);

    // Not recording, then recording again: the next entry starts a new stretch.
    piece (1.0f, 4.0f, false, 480);
    // 240 samples give exactly one entry, the first after the gap.
    piece (1.0f, 4.0f, true, 240);
    ASSERT_EQ (trace.readLatest (entries, 1), 1);
    EXPECT_FALSE (entries[0].continuous);
}

TEST (Chorus, ProcessDoesNotAllocate)
{
    // Without a working counter the count would stay 0 and the test would pass without proving
    // anything.
    if (! tonewell::test::AllocationCounter::isActive())
        GTEST_SKIP() << "allocation counting is off in this build";
    Chorus c;
    ChorusTrace trace;
    c.applySettings (amountSettings (0.0f));
    c.prepare (rate, block, 2);
    trace.prepare (rate, 0.8);
    auto l = sig::sine (2000.0, 0.5, rate, block * 8), r = l;
    tonewell::test::AllocationCounter counter;
    // Everything that may allocate is done before the counter starts. The calls after it cover the
    // ramp up in stereo, a mono run on a two-channel chorus, a call without channels, the trace,
    // and a ramp down that reaches idle within its 2048 samples.
    c.applySettings (amountSettings (1.0f, 2.0f, 500.0f));
    run (c, l, &r);
    run (c, l);
    c.process (nullptr, 0, block);
    trace.advance (false, block, true, 1.0f, 2.0f);
    c.applySettings (amountSettings (0.0f));
    run (c, l, &r);
    EXPECT_EQ (counter.allocations(), 0u);
}
