/*
 * Checks what surrounds an amp device: the delay that keeps a bypassed amp in time, the two gains,
 * the crossfade and the monitor that compares the signal before and after. AmpStageRig joins the
 * first parts in a fixed order, aligning first so that the dry copy is taken before gains and
 * device change the block. Ramps and delay lines carry state from block to block, so the tests cut
 * signals into pieces and look for seams. The monitor is fed both signals and read back through
 * buckets, rings and a level ratio.
 */
#include "chain/AmpAlignment.h"
#include "chain/AmpLevelGain.h"
#include "chain/AmpMonitor.h"
#include "chain/AmpOffsetGain.h"
#include "chain/PassThroughDevice.h"
#include "chain/PieceRamp.h"

#include "AllocationCounter.h"
#include "CoreStationsSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>
#include <vector>

namespace
{
using namespace tonewell::dsp;
using namespace tonewell::test;

// The amp stage around a device, as the chain runs it: alignment, gains, device, and a
// 15 ms linear crossfade when the station switches.
struct AmpStageRig
{
    // The delay line stands in for the device's latency while the amp is off and supplies the dry
    // side of a fade.
    LatencyLine line;
    PassThroughDevice device;
    AmpLevelGain level;
    AmpOffsetGain offset;
    // Sized for maxBlock, so run must not be given more samples than that.
    std::vector<float> dry;
    float mix = 0.0f;
    float mixStep = 0.0f;

    AmpStageRig (double rate, int maxBlock, int latency, bool on)
    {
        line.prepare (std::min (maxBlock, 262144));
        line.reserve (4096);
        device.prepare (4096);
        device.setLatency (latency);
        offset.prepare (rate);
        // Puts the level gain on its target at once, so the first piece does not start with a
        // ramp.
        level.snap();
        dry.assign (static_cast<size_t> (maxBlock), 0.0f);
        mix = on ? 1.0f : 0.0f;
        // Share of the fade per sample: 1 / 720 at 48 kHz, where 15 ms are 720 samples.
        mixStep = static_cast<float> (1000.0 / (15.0 * rate));
    }

    // Plays one block in place. The mix moves towards its target by n steps and stops there, so a
    // fade spans whole pieces: 64 samples at 48 kHz move it by 0.089 and need twelve pieces, while
    // a block of 1000 fades across its full length.
    void run (float* data, int n, bool on)
    {
        const float target = on ? 1.0f : 0.0f;
        const float start = mix;
        const bool ramping = start != target;
        if (ramping)
            mix = target > mix ? std::min (mix + n * mixStep, 1.0f) : std::max (mix - n * mixStep, 0.0f);
        // The device keeps running after a switch to off until the fade has ended, since its
        // output is still heard.
        const bool runs = on || ramping;
        const auto mode = ! runs ? AmpAlignment::Run::bypassed
                                 : (ramping ? AmpAlignment::Run::crossfading : AmpAlignment::Run::processing);
        float* front[] = { data };
        float* dryChannels[] = { dry.data() };
        // Must come before the gains, because the dry channel has to hold the delayed input
        // without them.
        AmpAlignment::align (line, front, 1, n, mode, dryChannels, device.latencySamples());
        // Bypassed, the aligned block is already the output. The device is not fed, which is why
        // it holds old samples when switched on again.
        if (! runs)
            return;
        level.apply (front, 1, n);
        offset.apply (front, 1, n);
        device.process (front, 1, n);
        if (ramping)
            for (int i = 0; i < n; ++i)
            {
                // Runs from start at the first sample to just short of mix at the last; the next
                // piece begins exactly on mix, so there is no step between pieces.
                const float m = start + (mix - start) * static_cast<float> (i) / static_cast<float> (n);
                // In this form equal wet and dry samples give the dry value back exactly, whatever
                // the mix.
                data[i] = (data[i] - dry[static_cast<size_t> (i)]) * m + dry[static_cast<size_t> (i)];
            }
    }
};

TEST (AmpStage, OffAmpDelaysByTheDeviceLatency)
{
    for (int latency : { 0, 512 })
    {
        AmpStageRig rig (48000.0, 256, latency, false);
        std::vector<float> x (4000);
        // Counting from 1 keeps the input apart from the zeros that the delay line puts out at
        // first.
        std::iota (x.begin(), x.end(), 1.0f);
        const auto input = x;
        inPieces (x, 256, [&] (float* data, int n) { rig.run (data, n, false); });
        for (int i = 0; i < 4000; ++i)
            ASSERT_EQ (x[static_cast<size_t> (i)], i >= latency ? input[static_cast<size_t> (i - latency)] : 0.0f)
                << "latency " << latency << ", sample " << i;
    }
}

TEST (AmpStage, SwitchingTheAmpKeepsTheTimingAtEveryBlockSize)
{
    // A pass-through device of 300 samples. Switching off fades from the device to the
    // line, both exactly 300 samples late. Switching on fades in a device that was not
    // run while off, so only its first 300 samples are stale; after the fade the output
    // is again the input 300 samples late: no switch ever shifts time.
    const int latency = 300;
    // 720 samples for the 15 ms fade plus one largest block, because switches and fades move in
    // whole pieces. The 300 stale samples of the device fall within it.
    const int fade = 720 + 1000;
    for (int block : { 1, 64, 1000 })
    {
        AmpStageRig rig (48000.0, 1000, latency, true);
        std::vector<float> x (24000);
        std::iota (x.begin(), x.end(), 1.0f);
        const auto input = x;
        int done = 0;
        inPieces (x, block, [&] (float* data, int n) {
            // On and off alternate every 6000 samples. The state is chosen at the start of a
            // piece, so with blocks of 64 a switch can come up to 63 samples late.
            rig.run (data, n, (done / 6000) % 2 == 0);
            done += n;
        });
        for (int i = 0; i < 24000; ++i)
        {
            // The amp starts on and goes off at 6000 and 18000, so 12000 is the only switch to on.
            const bool afterSwitchOn = i >= 12000 && i < 12000 + fade;
            const float expected = i >= latency ? input[static_cast<size_t> (i - latency)] : 0.0f;
            // Stale samples make the exact value unknown here, but it must stay within i, the
            // value of the input one sample earlier.
            if (afterSwitchOn)
                ASSERT_LE (std::abs (x[static_cast<size_t> (i)]), static_cast<float> (i)) << block << ", " << i;
            else
                ASSERT_NEAR (x[static_cast<size_t> (i)], expected, 1e-6f * expected) << "block " << block << ", sample " << i;
        }
    }
}

TEST (AmpStage, OffsetGainClimbsLinearlyOverTwentyMilliseconds)
{
    const double rate = 48000.0;
    AmpOffsetGain offset;
    offset.prepare (rate);
    offset.setDb (6.0f);
    std::vector<float> x (2000, 1.0f);
    float shown = 0.0f;
    inPieces (x, 128, [&] (float* data, int n) { shown = offset.apply (&data, 1, n); });
    const int length = 960;
    // The ramp has taken its first step by the first sample. 6 dB is a gain of 1.99526, so 0.99526
    // is spread over 960 samples, 20 ms at 48 kHz.
    EXPECT_NEAR (x[0], 1.0f + 0.99526f / length, 1e-5f);
    EXPECT_NEAR (x[length / 2 - 1], 1.0f + 0.99526f * 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ (x[length - 1], PieceRamp::gainFromDecibels (6.0f));
    EXPECT_FLOAT_EQ (x.back(), PieceRamp::gainFromDecibels (6.0f));
    EXPECT_FLOAT_EQ (shown, PieceRamp::gainFromDecibels (6.0f));
    // The ramp covers seven and a half pieces of 128, so equal steps throughout show that neither
    // a piece boundary nor the end inside a piece bends it.
    for (int i = 1; i < length - 1; ++i)
        ASSERT_NEAR (x[static_cast<size_t> (i)] - x[static_cast<size_t> (i - 1)], 0.99526f / length, 1e-5f) << i;

    // A non-finite offset leaves the gain alone; -100 dB mutes after the ramp.
    offset.setDb (std::numeric_limits<float>::infinity());
    std::vector<float> y (64, 1.0f);
    float* data = y.data();
    offset.apply (&data, 1, 64);
    EXPECT_FLOAT_EQ (y.back(), PieceRamp::gainFromDecibels (6.0f));
    offset.setDb (-100.0f);
    std::vector<float> z (2000, 1.0f);
    data = z.data();
    offset.apply (&data, 1, 2000);
    // Plain conversion of -100 dB would give 0.00001; the exact zero shows that such low offsets
    // become true silence.
    EXPECT_EQ (z.back(), 0.0f);
}

TEST (AmpStage, LevelGainRampsOverOnePieceAndPrepareSnapsIt)
{
    AmpLevelGain level;
    std::vector<float> x (100, 1.0f);
    float* data = x.data();
    level.apply (&data, 1, 100);
    EXPECT_EQ (x, std::vector<float> (100, 1.0f));

    level.setTarget (10.0f);
    level.apply (&data, 1, 100);
    EXPECT_FLOAT_EQ (x[0], 1.0f);
    // The ramp runs from 1 to 10 across the piece, so halfway it is 5.5. Sample 99 is still short
    // of 10, which only the next piece starts with.
    EXPECT_FLOAT_EQ (x[50], 1.0f + 9.0f * 0.5f);
    EXPECT_FLOAT_EQ (level.currentGain(), 10.0f);

    level.setTarget (0.1f);
    // Without this the next piece would start at 10 and ramp down.
    level.snap();
    std::fill (x.begin(), x.end(), 1.0f);
    level.apply (&data, 1, 100);
    EXPECT_FLOAT_EQ (x[0], 0.1f);
}

TEST (AmpStage, RunsWithoutAllocating)
{
    AmpStageRig rig (48000.0, 512, 200, true);
    auto x = sine (440.0, 48000.0, 512);
    rig.line.process (nullptr, nullptr, 0, 0, 0); // adopt the reserved growth first
    AllocationCounter counter;
    // Starts with a fade out, then alternates between fading in, steady running and fading out. A
    // piece of 512 is shorter than the 720-sample fade, so each fade out is turned round on the
    // way.
    for (int i = 0; i < 8; ++i)
        rig.run (x.data(), 512, i % 3 != 0);
    EXPECT_EQ (counter.allocations(), 0u);
}
} // namespace

namespace
{
using tonewell::dsp::AmpMonitor;

TEST (AmpMonitor, SpansThreeSecondsAndDrawsTheAfterTraceLevelMatched)
{
    const double rate = 48000.0;
    auto monitor = std::make_unique<AmpMonitor>();
    monitor->prepare (rate);
    // 225 samples times 640 buckets make 144000, three seconds at 48 kHz.
    EXPECT_EQ (monitor->bucketLength(), 225);

    // The device makes the signal five times quieter; after a few seconds the drawn
    // after-trace is back at the before-trace's size.
    const auto pre = sine (220.0, rate, 4 * 48000, 0.5);
    const auto post = sine (220.0, rate, 4 * 48000, 0.1);
    for (int offset = 0; offset < 4 * 48000; offset += 500)
        monitor->feed (pre.data() + offset, post.data() + offset, 500);
    EXPECT_NEAR (monitor->rmsRatio(), 5.0f, 0.01f);
    // 192000 / 225 is 853.3, and only finished buckets count. That is more than the history holds,
    // so it has wrapped round by now.
    EXPECT_EQ (monitor->bucketsDone(), 4 * 48000 / 225);
    // bucketIndex is the bucket being filled, so the newest finished one is just before it. Adding
    // the count before the modulo keeps the result from going negative at index 0.
    const auto last = monitor->bucket ((monitor->bucketIndex() + monitor->bucketCount() - 1) % monitor->bucketCount());
    EXPECT_NEAR (last.preMax, 0.5f, 0.01f);
    EXPECT_NEAR (last.postMax, 0.5f, 0.02f);
    EXPECT_NEAR (last.postMin, -0.5f, 0.02f);

    // Silent buckets read 0 and let the smoothed levels decay.
    // (The history spans whole buckets; two bucket lengths surely finish a silent one.)
    const std::vector<float> silence (450, 0.0f);
    // 75 samples of the sine are left in the open bucket. The first 150 silent ones finish it, the
    // next 225 fill a wholly silent bucket, and 75 remain.
    monitor->feed (silence.data(), silence.data(), 450);
    const auto quiet = monitor->bucket ((monitor->bucketIndex() + monitor->bucketCount() - 1) % monitor->bucketCount());
    EXPECT_EQ (quiet.preMax, 0.0f);
    EXPECT_EQ (quiet.postMin, 0.0f);
}

// A device that puts out one bad sample must not freeze the level match: once the bad
// sample has passed, the after-trace is level-matched again and everything drawn is finite.
TEST (AmpMonitor, OneNonFiniteSampleDoesNotFreezeTheLevelMatch)
{
    const double rate = 48000.0;
    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity() })
    {
        auto monitor = std::make_unique<AmpMonitor>();
        monitor->prepare (rate);
        const auto pre = sine (220.0, rate, 4 * 48000, 0.5);
        auto post = sine (220.0, rate, 4 * 48000, 0.1);
        // A single NaN added to a running average would stay in it for good, so the ratio can only
        // return to 5 if the monitor keeps such samples out.
        post[1000] = bad;
        monitor->feed (pre.data(), post.data(), 2000);
        std::vector<float> ringPre (AmpMonitor::ringLength), ringPost (AmpMonitor::ringLength);
        ASSERT_TRUE (monitor->copyRings (ringPre.data(), ringPost.data()));
        EXPECT_TRUE (std::all_of (ringPost.begin(), ringPost.end(), [] (float x) { return std::isfinite (x); })) << bad;
        for (int offset = 2000; offset < 4 * 48000; offset += 500)
            monitor->feed (pre.data() + offset, post.data() + offset, 500);
        EXPECT_NEAR (monitor->rmsRatio(), 5.0f, 0.01f) << bad;
    }
}

TEST (AmpMonitor, RingsHoldTheLastSamplesOldestFirst)
{
    auto monitor = std::make_unique<AmpMonitor>();
    monitor->prepare (44100.0);
    std::vector<float> a (3000), b (3000);
    std::iota (a.begin(), a.end(), 0.0f);
    // Values from 10000 up keep the two rings apart, so swapped channels would show.
    std::iota (b.begin(), b.end(), 10000.0f);
    monitor->feed (a.data(), b.data(), 1000);
    monitor->feed (a.data() + 1000, b.data() + 1000, 2000);
    std::vector<float> pre (AmpMonitor::ringLength), post (AmpMonitor::ringLength);
    ASSERT_TRUE (monitor->copyRings (pre.data(), post.data()));
    EXPECT_EQ (pre.front(), 3000.0f - AmpMonitor::ringLength);
    EXPECT_EQ (pre.back(), 2999.0f);
    EXPECT_EQ (post.back(), 12999.0f);
}

TEST (AmpMonitor, FeedsWithoutAllocating)
{
    auto monitor = std::make_unique<AmpMonitor>();
    monitor->prepare (48000.0);
    const auto x = sine (440.0, 48000.0, 4096);
    AllocationCounter counter;
    // 4096 samples finish 18 buckets of 225, so closing a bucket is covered too.
    monitor->feed (x.data(), x.data(), 4096);
    EXPECT_EQ (counter.allocations(), 0u);
}

// The scope asks for another bucket count while audio runs; the audio side takes it over at
// its next block: three seconds over the new count, an empty history and a level match that
// starts again, and nothing changes before that block.
TEST (AmpMonitor, ABucketCountAskedForIsTakenOverAtTheNextBlock)
{
    struct Case
    {
        double rate;
        int asked, count, length;
    };
    // The length is three seconds over the count, without the fraction: 132300 / 64 gives 2067.
    // Requests are held between 1 and 4096, so 9000 becomes 4096 and 0 becomes 1.
    for (const auto& c : { Case { 48000.0, 500, 500, 288 }, Case { 44100.0, 64, 64, 2067 }, Case { 96000.0, 9000, 4096, 70 },
                           Case { 48000.0, 0, 1, 144000 } })
    {
        auto monitor = std::make_unique<AmpMonitor>();
        monitor->prepare (c.rate);
        const auto pre = sine (220.0, c.rate, 48000, 0.5);
        const auto post = sine (220.0, c.rate, 48000, 0.1);
        monitor->feed (pre.data(), post.data(), 48000);
        const unsigned before = monitor->configuration();
        ASSERT_GT (monitor->bucketsDone(), 0);

        monitor->requestBucketCount (c.asked);
        // The request alone changes nothing that can be read; count and configuration stay until
        // the next feed.
        EXPECT_EQ (monitor->bucketCount(), AmpMonitor::defaultBucketCount) << c.asked;
        EXPECT_EQ (monitor->configuration(), before);

        // Sixteen samples are fewer than the shortest bucket here, 70, so none can finish and the
        // counts below must read zero.
        const std::vector<float> quiet (16, 0.0f);
        monitor->feed (quiet.data(), quiet.data(), 16);
        EXPECT_EQ (monitor->bucketCount(), c.count) << c.asked;
        EXPECT_EQ (monitor->bucketLength(), c.length) << c.asked;
        EXPECT_NE (monitor->configuration(), before);
        EXPECT_EQ (monitor->bucketsDone(), 0) << c.asked;
        EXPECT_EQ (monitor->bucketIndex(), 0);
        EXPECT_EQ (monitor->rmsRatio(), 1.0f);
        // Looks through all the storage and not just the new count, so nothing old can reappear
        // after a later change to more buckets.
        for (int i = 0; i < AmpMonitor::maxBuckets; ++i)
            ASSERT_EQ (monitor->bucket (i).preMax, 0.0f) << i;
    }
}
} // namespace
