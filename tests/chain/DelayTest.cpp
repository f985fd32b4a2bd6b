/*
 * Feeds impulses, sines and silence through a Delay and reads echo times, levels and decay from
 * the output. Two helpers do the common work: setUp gives the settings and then prepares, and run
 * cuts a signal into blocks of 512 that are processed in place. The dry signal stays in the
 * output, so echo searches start after the dry impulse and wet levels are found by subtracting a
 * dry copy. The loop keeps its content between blocks, so the order of runs on one object is part
 * of what a case tests.
 */
#include "chain/Delay.h"

#include "AllocationCounter.h"
#include "EffectSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using tonewell::StationMix;
using tonewell::dsp::Delay;
using tonewell::dsp::MixedWetPath;
namespace sig = tonewell::test;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

// Runs one channel (or two, when `right` is given) through the delay in blocks.
void run (Delay& d, std::vector<float>& left, std::vector<float>* right = nullptr, bool enabled = true)
{
    // The left length sets the loop, so right must be at least as long. A remainder runs as a
    // shorter block: 1000 samples go in as 512 and 488.
    for (size_t pos = 0; pos < left.size(); pos += block)
    {
        const int n = static_cast<int> (std::min (left.size() - pos, static_cast<size_t> (block)));
        float* channels[] = { left.data() + pos, right != nullptr ? right->data() + pos : nullptr };
        d.process (channels, right != nullptr ? 2 : 1, n, enabled);
    }
}

void setUp (Delay& d, float timeMs, float feedback, float dark = 0.0f, float mix = 1.0f, int channels = 1)
{
    // The settings go in before prepare, so the delay begins at the requested time. A time changed
    // while it runs glides instead and would move the echoes the tests look for.
    d.setTime (timeMs);
    d.setFeedback (feedback);
    d.setDark (dark);
    d.setMix (mix);
    d.prepare (rate, block, channels);
}

int loudestSample (const std::vector<float>& x, int from, int to)
{
    // The range is half open. The strict comparison keeps the first of equal peaks, and a silent
    // range gives from back. The result counts from the start of x, not from the start of the
    // range.
    int best = from;
    for (int i = from; i < to; ++i)
        if (std::fabs (x[static_cast<size_t> (i)]) > std::fabs (x[static_cast<size_t> (best)]))
            best = i;
    return best;
}
} // namespace

TEST (Delay, SyncedTimesFollowTheDivisionTable)
{
    EXPECT_DOUBLE_EQ (Delay::syncedTimeMs (7, 120.0), 375.0); // "1/8." at 120 BPM
    // Four beats of 3000 ms come back unclamped; the limit of 6100 ms is applied by setTime.
    EXPECT_DOUBLE_EQ (Delay::syncedTimeMs (0, 20.0), 12000.0);
    EXPECT_DOUBLE_EQ (Delay::divisionBeats (12), 1.0 / 6.0);
    EXPECT_DOUBLE_EQ (Delay::divisionBeats (99), 1.0 / 6.0);

    // The echo of an impulse arrives at the synced time, for a table of tempos and divisions.
    const double beats[] = { 4.0, 3.0, 2.0, 4.0 / 3.0, 1.5, 1.0, 2.0 / 3.0, 0.75, 0.5, 1.0 / 3.0, 0.375, 0.25, 1.0 / 6.0 };
    for (const double bpm : { 63.0, 97.5, 120.0, 174.0, 240.0 })
        for (int division = 0; division < Delay::divisionCount; ++division)
        {
            const double ms = Delay::syncedTimeMs (division, bpm);
            ASSERT_NEAR (ms, beats[division] * 60000.0 / bpm, 1e-9);
            if (ms > 6100.0)
                continue;
            Delay d;
    setUp (d, static_cast<float> (ms), 0.0f);
            const int expected = static_cast<int> (std::lround (ms * rate / 1000.0));
            std::vector<float> x (static_cast<size_t> (expected + 2000), 0.0f);
            x[100] = 1.0f;
            run (d, x);
            // The search begins at 200 to pass over the dry impulse at 100. The shortest delay
            // here, a sixth of a beat at 240 BPM, is 2000 samples, so its echo at 2100 still lies
            // inside the searched range.
            EXPECT_NEAR (loudestSample (x, 200, static_cast<int> (x.size())) - 100, expected, 1)
                << bpm << " BPM, division " << division;
            EXPECT_NEAR (d.currentTimeMs(), ms, 1e-3 * ms);
        }
}

TEST (Delay, TimesOutsideTheRangeAndNonFiniteSettingsAreHandled)
{
    Delay d;
    d.setTime (static_cast<float> (Delay::syncedTimeMs (0, 20.0)));
    EXPECT_EQ (d.timeMs(), 6100.0f);
    d.setTime (static_cast<float> (Delay::syncedTimeMs (5, 0.0))); // a tempo of 0: ignored
    EXPECT_EQ (d.timeMs(), 6100.0f);
    d.setTime (0.2f);
    EXPECT_EQ (d.timeMs(), 1.0f);
    d.setFeedback (std::nanf (""));
    EXPECT_EQ (d.feedback(), 0.35f);
    d.setDark (std::nanf (""));
    EXPECT_EQ (d.highCutHz(), 4000.0f);
    d.setDark (0.0f);
    EXPECT_EQ (d.highCutHz(), 16000.0f);
    d.setDark (1.0f);
    EXPECT_NEAR (d.highCutHz(), 800.0f, 0.01f);
}

TEST (Delay, TailEstimateFollowsFeedbackAndOffset)
{
    struct Case { float time, feedback, offset; double tail; };
    // The expected tail is the delay time multiplied by one plus the number of repeats that bring
    // the level down to 0.001. With feedback 0.5 that number is 9.97, so 200 ms gives about 2.19
    // s, and the offset adds its magnitude of 20 ms. Zero feedback leaves a single echo; feedback
    // 1 does not decay, so a fixed large value is expected.
    for (const Case c : { Case { 350.0f, 0.35f, 0.0f, 0.35 * (1.0 + std::log2 (0.001) / std::log2 (0.35)) },
                          Case { 350.0f, 0.0f, 0.0f, 0.35 }, Case { 500.0f, 1.0f, 0.0f, 1000000.0 },
                          Case { 200.0f, 0.5f, -20.0f, 0.2 * (1.0 + std::log2 (0.001) / std::log2 (0.5)) + 0.02 } })
    {
        Delay d;
        d.setTime (c.time);
        d.setFeedback (c.feedback);
        d.setOffset (c.offset);
        EXPECT_NEAR (d.tailSeconds(), c.tail, 1e-4 * c.tail) << c.time << " " << c.feedback << " " << c.offset;
    }
    Delay d;
    // An untouched delay gives the same estimate as the first case, 350 ms with feedback 0.35:
    // 0.35 * 7.58 = 2.653 s.
    EXPECT_NEAR (d.tailSeconds(), 2.653, 0.001);
}

TEST (Delay, EchoesDecayByTheFeedback)
{
    Delay d;
    setUp (d, 100.0f, 0.5f);
    const int period = 4800;
    std::vector<float> x (static_cast<size_t> (period * 12), 0.0f);
    x[0] = 0.5f;
    run (d, x);
    double previous = 0.0;
    for (int k = 1; k <= 10; ++k)
    {
        // The window reaches from 2 samples before the nominal position to 5 after it, which
        // leaves room for an echo that is slightly spread or shifted.
        const double echo = sig::peak (x.data() + k * period - 2, 8);
        if (k > 1)
        {
            EXPECT_LT (echo, previous) << "echo " << k;
            EXPECT_NEAR (echo / previous, 0.5, 0.08) << "echo " << k;
        }
        previous = echo;
    }

    // Well past the estimated tail the echoes are 60 dB down from the first.
    Delay e;
    setUp (e, 100.0f, 0.5f);
    // The estimate is 1.0966 s, or 52635 samples. The checked stretch thus begins after the tenth
    // echo at 48000 and holds the eleventh at 52800, which feedback alone brings to 0.5^10 =
    // 0.00098 of the first, just under the limit.
    const int tailSamples = static_cast<int> (e.tailSeconds() * rate);
    std::vector<float> y (static_cast<size_t> (tailSamples + period * 2), 0.0f);
    y[0] = 0.5f;
    run (e, y);
    const double first = sig::peak (y.data() + period - 2, 8);
    EXPECT_LT (sig::peak (y.data() + tailSamples + 10, static_cast<int> (y.size()) - tailSamples - 10), first * 1e-3);
}

TEST (Delay, SwitchingOffLetsTheEchoesRingAndOnAgainKeepsThem)
{
    Delay reference;
    setUp (reference, 50.0f, 0.6f);
    Delay switched;
    setUp (switched, 50.0f, 0.6f);
    std::vector<float> burst = sig::sine (440.0, 0.5, rate, 2400);
    burst.resize (static_cast<size_t> (block * 6), 0.0f);
    auto burstCopy = burst;
    run (reference, burst);
    run (switched, burstCopy);

    // Off: the input closes (a new sound does not enter), the loop keeps ringing.
    std::vector<float> ringing (static_cast<size_t> (block * 20), 0.0f);
    auto ringingReference = ringing;
    run (switched, ringing, nullptr, false);
    run (reference, ringingReference, nullptr, true);
    EXPECT_GT (sig::rms (ringing, 0, static_cast<int> (ringing.size())), 1e-3);
    EXPECT_EQ (ringing, ringingReference); // silence in: nothing differs while off

    // A new sound does not enter while off: the two differ by exactly its echo.
    std::vector<float> probe (static_cast<size_t> (block * 8), 0.0f);
    probe[10] = 1.0f;
    auto probeCopy = probe;
    run (switched, probe, nullptr, false);
    run (reference, probeCopy, nullptr, true);
    EXPECT_EQ (probe[10], probeCopy[10]);              // the dry signal passes
    // The probe's echo is due 2400 samples after sample 10. Both loops still ring there, so the
    // subtraction removes what they share and leaves the echo of the new sound.
    EXPECT_GT (probeCopy[10 + 2400] - probe[10 + 2400], 0.5f); // only the open delay echoes it

    // On again: the old echoes are still there.
    std::vector<float> after (static_cast<size_t> (block * 4), 0.0f);
    run (switched, after, nullptr, true);
    EXPECT_GT (sig::rms (after, 0, static_cast<int> (after.size())), 1e-4);
}

TEST (Delay, NonFiniteInputNeverReachesTheLoop)
{
    Delay d;
    setUp (d, 20.0f, 0.9f);
    auto x = sig::sine (300.0, 0.5, rate, block * 8);
    // The loop is 960 samples long. Had NaN entered it, it would come back around sample 1960 and
    // keep returning, where the finite check below would catch it.
    x[1000] = std::nanf ("");
    x[1001] = INFINITY;
    run (d, x);
    for (size_t i = 0; i < x.size(); ++i)
    {
        if (i != 1000 && i != 1001)
        {
            ASSERT_TRUE (std::isfinite (x[i])) << i;
        }
    }
    EXPECT_GT (sig::rms (x, 4000, 4096), 0.1); // still echoing
}

TEST (Delay, OffsetHoldsOneSideBack)
{
    Delay d;
    setUp (d, 100.0f, 0.0f, 0.0f, 1.0f, 2);
    d.setOffset (-10.0f);
    std::vector<float> left (9600, 0.0f), right (9600, 0.0f);
    left[0] = right[0] = 1.0f;
    run (d, left, &right);
    const int leftEcho = loudestSample (left, 10, 9600);
    const int rightEcho = loudestSample (right, 10, 9600);
    EXPECT_NEAR (leftEcho - rightEcho, 480, 1);
    EXPECT_NEAR (d.currentOffsetMs(), -10.0f, 0.01f); // second minus first
}

TEST (Delay, AChannelLeftOutIsEmptiedAndBlocksWithoutChannelsKeepTime)
{
    Delay d;
    setUp (d, 50.0f, 0.8f, 0.0f, 1.0f, 2);
    auto left = sig::sine (440.0, 0.5, rate, 2048), right = left;
    run (d, left, &right);
    std::vector<float> mono (2048, 0.0f);
    // Leaving out the second channel here is what empties its line. When both return with silent
    // input, the left still rings while the right must be exactly zero, not just quiet.
    run (d, mono);
    std::vector<float> l2 (4800, 0.0f), r2 (4800, 0.0f);
    run (d, l2, &r2);
    EXPECT_GT (sig::rms (l2, 0, 4800), 1e-3);
    EXPECT_EQ (sig::rms (r2, 0, 4800), 0.0); // its line was zeroed

    // The time glide advances through a block without channels as through silence.
    Delay a, b;
    setUp (a, 100.0f, 0.3f);
    setUp (b, 100.0f, 0.3f);
    // Both delays process a block before the new time is set, so the change glides from 100 ms.
    std::vector<float> start (512, 0.0f), startB (512, 0.0f);
    run (a, start);
    run (b, startB);
    a.setTime (300.0f);
    b.setTime (300.0f);
    std::vector<float> silence (4096, 0.0f);
    run (a, silence);
    // Eight blocks of 512 equal the 4096 samples of silence given to the other delay, so both
    // glides have run equally long.
    for (int i = 0; i < 8; ++i)
        b.process (nullptr, 0, 512, true);
    EXPECT_FLOAT_EQ (a.currentTimeMs(), b.currentTimeMs());
    // The glide must still be under way, since two finished or unstarted glides would be equal as
    // well.
    EXPECT_GT (a.currentTimeMs(), 100.0f);
    EXPECT_LT (a.currentTimeMs(), 300.0f);
}

TEST (Delay, BassMixKeepsTheLowsDryAndCleansUpWhenFadedOut)
{
    Delay d;
    setUp (d, 20.0f, 0.0f, 0.0f, 1.0f, 1);
    MixedWetPath path;
    path.prepare (rate, block);
    StationMix fade;
    fade.setRate (rate);
    fade.current = 0.0f;

    // A 60 Hz tone and a 3 kHz tone: the echo of the low one is cut by the 300 Hz high-pass.
    const int n = block * 20;
    auto low = sig::sine (60.0, 0.5, rate, n), high = sig::sine (3000.0, 0.5, rate, n);
    auto runMixed = [&] (std::vector<float>& x) {
        for (int pos = 0; pos < n; pos += block)
        {
            float* ch[] = { x.data() + pos };
            d.processMixed (ch, 1, block, path, fade, true, true);
        }
    };
    const auto lowDry = low, highDry = high;
    runMixed (low);
    // Without this, echoes of the low tone would sound in the high tone's run and add to its wet
    // level.
    d.clear();
    runMixed (high);
    auto wetLevel = [&] (const std::vector<float>& out, const std::vector<float>& dry) {
        std::vector<float> wet (out.size());
        for (size_t i = 0; i < out.size(); ++i)
            wet[i] = out[i] - dry[i];
        return sig::rms (wet, n / 2, n);
    };
    EXPECT_LT (wetLevel (low, lowDry), 0.1 * wetLevel (high, highDry));
    EXPECT_TRUE (path.isActive());

    // Station gone: the wet fades out over 15 ms, then the delay is cleared and idle.
    std::vector<float> rest (block * 4, 0.0f);
    // Four blocks are 2048 samples, more than the 720 of a 15 ms fade, so there is time left for
    // the delay to be cleared and go idle.
    for (int pos = 0; pos < block * 4; pos += block)
    {
        float* ch[] = { rest.data() + pos };
        d.processMixed (ch, 1, block, path, fade, false, true);
    }
    EXPECT_EQ (fade.current, 0.0f);
    EXPECT_FALSE (path.isActive());
    EXPECT_TRUE (path.isIdle());
}

TEST (Delay, PrepareRefusesBadRatesAndChannelCounts)
{
    Delay d;
    EXPECT_FALSE (d.prepare (999.0, 512, 2));
    EXPECT_FALSE (d.prepare (48000.0, 512, 3));
    EXPECT_FALSE (d.prepare (800000.0, 512, 1));
    EXPECT_FALSE (d.isPrepared());
    EXPECT_TRUE (d.prepare (8000.0, 512, 2));
    std::vector<float> x (512, 0.5f);
    float* ch[] = { x.data(), x.data(), x.data() };
    d.process (ch, 3, 512, true); // more channels than prepared: untouched
    EXPECT_EQ (x[100], 0.5f);
}

TEST (Delay, ProcessDoesNotAllocate)
{
    if (! tonewell::test::AllocationCounter::isActive())
        GTEST_SKIP() << "allocation counting is off in this build";
    Delay d;
    setUp (d, 120.0f, 0.5f, 0.3f, 0.5f, 2);
    d.setOffset (7.0f);
    d.setTap (1, Delay::Tap { 0.5f, 0.7f, -0.5f });
    MixedWetPath path;
    path.prepare (rate, block);
    StationMix fade;
    fade.setRate (rate);
    auto left = sig::sine (300.0, 0.5, rate, block * 8), right = left;
    // The vectors and the prepare calls come before the counter because they may allocate. What
    // follows covers stereo, a dropped channel, the mixed path, a block without channels and
    // clear.
    tonewell::test::AllocationCounter counter;
    run (d, left, &right);
    run (d, left);
    float* ch[] = { left.data(), right.data() };
    d.processMixed (ch, 2, block, path, fade, true, true);
    d.process (nullptr, 0, block, true);
    d.clear();
    EXPECT_EQ (counter.allocations(), 0u);
}
