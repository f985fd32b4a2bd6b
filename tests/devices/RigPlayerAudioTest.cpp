/*
 * Tests the audio side of the rig player, first its parts on their own (slot scheduling, delay
 * line, cut filters, tone bank, clean blend) and then a whole RigPlayer. The PlayingRig fixture
 * runs blocks through process and installs at most one loaded model after each, so its tests play
 * a few dozen blocks before they measure. Its models are plain gains of 0.25, 0.5 and 1, which
 * lets expected samples be worked out by hand. Several tests store straight into the player's
 * atomics to stand in for the thread that normally sends those values.
 */
#include "AllocationCounter.h"
#include "RigPlayerFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace rig_player_test;
using namespace devices_test;

//==============================================================================
TEST (SlotScheduler, MovesTheWeightOnlyToWarmSlotsAndAsksForLoadsWhereSilent)
{
    // The position is the weight of slot 1, so 0 means slot 0 alone and 1 means slot 1 alone. It
    // moves by at most 0.25 per piece here: towards 0.3 it goes 0, 0.25, 0.3.
    SlotScheduler slots;
    slots.reset();
    slots.takeSwitch (0, 1, 0);
    slots.takeSwitch (1, 2, 0);
    auto d = slots.decide (1, 2, 0.3f, 64);
    EXPECT_DOUBLE_EQ (d.newPosition, 0.25);
    d = slots.decide (1, 2, 0.3f, 64);
    EXPECT_NEAR (d.newPosition, 0.3, 1e-7);

    // A new model for slot 0 while it carries weight: first move all weight to slot 1.
    slots.position = 0.5;
    d = slots.decide (3, 2, 0.3f, 64);
    EXPECT_DOUBLE_EQ (d.newPosition, 0.75);
    // A request slot of -1 means no load is wanted. Slot 0 still has a weight of 0.25 at this
    // point, and replacing its model now would be heard; the request comes one piece later, when
    // its weight reaches 0, and is made only once.
    EXPECT_EQ (d.requestSlot, -1);
    d = slots.decide (3, 2, 0.3f, 64);
    EXPECT_DOUBLE_EQ (d.newPosition, 1.0);
    EXPECT_EQ (d.requestSlot, 0);
    EXPECT_EQ (d.requestId, 3u);
    d = slots.decide (3, 2, 0.3f, 64);
    EXPECT_DOUBLE_EQ (d.newPosition, 1.0) << "stays while slot 0 loads";
    EXPECT_EQ (d.requestSlot, -1);

    // The new model warms up for 200 samples before it gets weight back.
    slots.takeSwitch (0, 3, 200);
    int piecesAtOne = 0;
    // The loop condition itself advances the scheduler. After three pieces 192 of the 200 samples
    // are done, so the fourth piece still stays at 1.0 and the fifth call is the first to move
    // weight back.
    for (int i = 0; i < 10 && slots.decide (3, 2, 0.3f, 64).newPosition >= 1.0; ++i)
        ++piecesAtOne;
    EXPECT_EQ (piecesAtOne, 4) << "200 samples of warm-up take four pieces of 64";
    EXPECT_TRUE (slots.playable (0));
}

TEST (SlotScheduler, GateClosesGentlyAndIdleSlotsAreReleasedAndTakenBack)
{
    SlotScheduler slots;
    slots.reset();
    // The eight pieces below add up to 512 samples, fewer than the hold of 1000, so slot 0 is not
    // idle long enough to matter here.
    slots.holdSamples = 1000;
    slots.takeSwitch (0, 1, 0);
    for (int i = 0; i < 8; ++i)
        slots.decide (1, 0, 0.0f, 64);
    EXPECT_EQ (slots.gate, 1.0);

    // Slot 1 has no model (id 0), so the weight has no warm slot to go to. The gate has to fade
    // the stage out instead, in quarters over four pieces.
    slots.takeSwitch (0, 1, 512); // the stage got a fresh model that must warm up
    const double gates[] = { 0.75, 0.5, 0.25, 0.0 };
    for (double g : gates)
        EXPECT_DOUBLE_EQ (slots.decide (1, 0, 0.0f, 64).newGate, g);

    SlotScheduler idle;
    idle.reset();
    idle.holdSamples = 1000;
    idle.takeSwitch (0, 1, 0);
    idle.takeSwitch (1, 2, 0);
    int pieces = 0;
    bool released = false;
    while (! released && pieces < 100)
    {
        // Position 0 leaves slot 1 without weight, which makes it the one that may be released.
        // Its idle time has to reach holdSamples, 10 x 100 = 1000, and the first piece does not
        // count towards it.
        released = idle.decide (1, 2, 0.0f, 100).releasedNow[1];
        ++pieces;
    }
    EXPECT_TRUE (released);
    EXPECT_EQ (pieces, 11) << "the first piece is a change; then ten pieces of 100 idle samples";
    EXPECT_FALSE (idle.slotReleased[0]) << "slot 0 carries the weight";
    idle.decide (1, 2, 0.5f, 100);
    EXPECT_FALSE (idle.slotReleased[1]) << "a new mix takes the slot back";
    // The sample count has started again and covers just this piece, not the 1200 samples run in
    // total.
    EXPECT_EQ (idle.slotSamples[1], 100);
}

//==============================================================================
// A player on one channel at 48 kHz that loads its models straight away, the way the
// captured-device block's pump does between audio blocks.
struct PlayingRig : testing::Test
{
    // Capture a scales by 0.25, b by 0.5 and the remaining one, c, by 1.0. No model is installed
    // yet when this returns; that happens through pump while a test plays.
    void SetUp() override
    {
        player.prepare (48000.0, 64, 1);
        loadRig (player, sweptRig(), [] (const std::string& name) {
            return linearBytes (name == "a.nam" ? 0.25f : (name == "b.nam" ? 0.5f : 1.0f));
        });
    }

    // Handles one job per call, so two slots that both need a model take at least two blocks to
    // fill.
    void pump()
    {
        if (auto job = player.nextLoadJob())
            player.installLoaded (RigPlayer::prepareLoad (std::move (*job)));
    }

    // Takes the signal by value and processes the copy in place, so the caller's input stays
    // available for comparison. The last block is shorter when the length is not a multiple of the
    // block size: 470 samples run as seven blocks of 64 and one of 22.
    std::vector<float> play (std::vector<float> signal, int block = 64)
    {
        for (std::size_t done = 0; done < signal.size(); done += (std::size_t) block)
        {
            const int n = (int) std::min<std::size_t> ((std::size_t) block, signal.size() - done);
            float* channels[] = { signal.data() + done };
            player.process (channels, 1, n);
            pump();
        }
        return signal;
    }

    RigPlayer player;
};

TEST_F (PlayingRig, PlaysTheCaptureBlend)
{
    // A gain of 2.5 weighs captures a and b equally: 0.5 x 0.25 + 0.5 x 0.5 = 0.375. The 40 blocks
    // before the measurement give both slots time to load, warm up and reach that mix.
    player.setControlValue ("Gain", 2.5);
    play (std::vector<float> (64 * 40, 0.1f));
    ASSERT_EQ (player.slots.slotId[0], 1u);
    ASSERT_EQ (player.slots.slotId[1], 2u);
    const auto input = sine (220.0, 48000.0, 4800);
    const auto output = play (input);
    for (std::size_t i = 0; i < input.size(); ++i)
        ASSERT_NEAR (output[i], 0.375f * input[i], 1e-6) << "half of 0.25 and half of 0.5, sample " << i;
    // The end counter keeps growing and is wrapped only on access, so the newest sample sits at
    // (end - 1) % ringSize. Start and end are equal when no block is being written.
    const auto end = player.picture.end.load();
    const auto ringSize = player.picture.outputRing.size();
    EXPECT_EQ (player.picture.start.load(), end);
    EXPECT_EQ (player.picture.outputRing[(end - 1) % ringSize], output.back()) << "the panel sees the last output";
    EXPECT_EQ (player.picture.inputRing[(end - 1) % ringSize], input.back());

    player.setControlValue ("Gain", 10.0);
    play (std::vector<float> (64 * 60, 0.1f));
    const auto loud = play (input);
    for (std::size_t i = 0; i < input.size(); ++i)
        ASSERT_NEAR (loud[i], input[i], 1e-6) << "capture c alone, sample " << i;
}

TEST_F (PlayingRig, SweepingCrossfadesWithoutClicks)
{
    player.setControlValue ("Gain", 0.0);
    play (std::vector<float> (64 * 40, 0.0f));
    const auto input = sine (200.0, 48000.0, 48000);
    std::vector<float> output;
    for (int step = 0; step <= 100; ++step)
    {
        player.setControlValue ("Gain", step * 0.1);
        // The pieces are consecutive slices of one sine, so its phase runs on across the 101 gain
        // steps (47470 samples) and a jump in the output can only come from the player.
        const auto piece = play (std::vector<float> (input.begin() + step * 470, input.begin() + (step + 1) * 470));
        output.insert (output.end(), piece.begin(), piece.end());
    }
    // Steepest step of a 200 Hz sine with amplitude 0.5 at full gain, about 0.0131 per sample. The
    // limit of 1.5 times that leaves room for the gain rising during the sweep.
    const float natural = (float) (2.0 * M_PI * 200.0 / 48000.0 * 0.5);
    EXPECT_LT (largestStep (output), 1.5f * natural) << "no step beyond what the sine itself makes";
    EXPECT_NEAR (rms (output.data() + output.size() - 470, 470), rms (input.data() + 100 * 470, 470), 0.01)
        << "the sweep ends on capture c at full level";
    EXPECT_GT (player.panel.positionJumps.load(), 0);
}

TEST_F (PlayingRig, AudioPathAllocatesNothing)
{
    auto rig = sweptRig();
    rig.highPass = { 80.0, 12, "pre" };
    rig.lowPass = { 8000.0, 24, "post" };
    loadRig (player, rig, player.reader);
    player.setControlValue ("Gain", 2.5);
    player.clean.dry.store (0.3f);
    player.clean.hz.store (400.0f);
    // Loads, fades and filter changes settle here, before counting starts. The measured loop never
    // calls pump, so model loading stays out of the count.
    play (std::vector<float> (64 * 40, 0.1f));
    BandSet set;
    set.count = 2;
    set.sections[0] = { 0.9, 0.1, 0.0, 0.0, 0.0 };
    auto signal = sine (300.0, 48000.0, 64 * 40);
    std::size_t allocations = 0;
    for (int i = 0; i < 40; ++i)
    {
        if (i == 10)
            player.handOverBandSet (1, set);
        if (i == 20)
            player.setControlValue ("Gain", 7.5); // new stage mix and delays mid-stream
        float* channels[] = { signal.data() + i * 64 };
        // Created after the hand-over and the control change and read right after process, so only
        // allocations made inside process are added up.
        tonewell::test::AllocationCounter counter;
        player.process (channels, 1, 64);
        allocations += counter.allocations();
    }
    EXPECT_TRUE (player.clean.active);
    // Shows that the set handed over at block 10 was really taken by process, so the count
    // includes that path.
    EXPECT_EQ (player.toneBanks[1].live.count, 2);
    // Without an active counter the total would be 0 whatever process did, so the check is
    // skipped.
    if (tonewell::test::AllocationCounter::isActive())
    {
        EXPECT_EQ (allocations, 0u);
    }
}

TEST_F (PlayingRig, RefusedCallsLeaveTheAudioAndCountBlocks)
{
    std::vector<float> a (64, 0.3f), b (64, 0.3f);
    float* two[] = { a.data(), b.data() };
    const auto blocks = player.audioBlocks.load();
    player.process (two, 2, 64); // more channels than prepared
    player.process (two, 1, 0);
    player.process (nullptr, 1, 64);
    player.process (two, -1, 64);
    // Each refused call still counts as a block, including those with a null pointer, no samples
    // or a negative channel count.
    EXPECT_EQ (player.audioBlocks.load(), blocks + 4);
    EXPECT_EQ (a, std::vector<float> (64, 0.3f));
}

TEST_F (PlayingRig, CountsSilentInputAndCutsTheRig)
{
    // The count starts at its upper limit: a player that has not had any input yet is treated as
    // long silent.
    EXPECT_EQ (player.silentSamples.load(), RigPlayer::maxSilentSamples);
    std::vector<float> silence (64, 0.0f);
    float* channels[] = { silence.data() };
    player.process (channels, 1, 64);
    EXPECT_EQ (player.silentSamples.load(), RigPlayer::maxSilentSamples) << "saturates";
    std::vector<float> one (64, 0.0f);
    // One sample above silence resets the count for the whole block; the 53 silent samples after
    // it are not counted. Two silent blocks then give 2 x 64 = 128.
    one[10] = 1e-3f;
    float* loud[] = { one.data() };
    player.process (loud, 1, 64);
    EXPECT_EQ (player.silentSamples.load(), 0);
    player.process (channels, 1, 64);
    player.process (channels, 1, 64);
    EXPECT_EQ (player.silentSamples.load(), 128);
}

TEST_F (PlayingRig, RigCutFiltersShapeTheOutput)
{
    auto rig = sweptRig();
    rig.highPass = { 1000.0, 24, "pre" };
    loadRig (player, rig, player.reader);
    player.setControlValue ("Gain", 10.0);
    play (std::vector<float> (64 * 60, 0.0f));
    const auto low = play (sine (100.0, 48000.0, 9600));
    const auto high = play (sine (8000.0, 48000.0, 9600));
    // 0.35355 is the RMS of a sine with amplitude 0.5, so 0 dB means unchanged. 100 Hz lies a
    // decade below the corner and 8 kHz three octaves above it. The first 4800 samples are left
    // out because the filter is still settling.
    EXPECT_LT (decibels (rms (low.data() + 4800, 4800) / 0.35355), -70.0);
    EXPECT_NEAR (decibels (rms (high.data() + 4800, 4800) / 0.35355), 0.0, 0.1);
}

//==============================================================================
TEST (AlignDelayLine, SnapsWhenToldAndFadesOtherwise)
{
    AlignDelayLine line;
    line.prepare (64);
    line.snap (0);
    std::vector<float> ramp (64);
    float next = 0.0f;
    // The order matters: process works on the current block at the line's present position, and
    // advance then moves that position on by n, once per block after all channels.
    auto feed = [&] (int n)
    {
        for (int k = 0; k < n; ++k)
            ramp[(size_t) k] = next++;
        line.process (0, ramp.data(), n);
        line.advance (n);
    };
    // Fills the history with real samples first; otherwise the growing delay would read zeros and
    // the ramp would show a jump.
    feed (64);
    line.retarget (10, 480);
    std::vector<float> out;
    // Ten blocks are 640 samples, so the fade of 480 has ended before the last output is checked.
    // During the fade the mean step is 1 - 10 / 480, about 0.979, which is where the lower bound
    // of 0.97 comes from.
    for (int i = 0; i < 10; ++i)
    {
        feed (64);
        out.insert (out.end(), ramp.begin(), ramp.end());
    }
    // Input k, output moves from k to k - 10 over 480 samples: every step stays near 1.
    for (std::size_t i = 1; i < out.size(); ++i)
    {
        const float step = out[i] - out[i - 1];
        ASSERT_GT (step, 0.97f) << i;
        ASSERT_LE (step, 1.0001f) << i;
    }
    EXPECT_FLOAT_EQ (out.back(), next - 1.0f - 10.0f);

    line.snap (5);
    feed (8);
    EXPECT_EQ (ramp[0], 0.0f) << "a snap clears the history";
    EXPECT_EQ (ramp[5], next - 8.0f) << "the first new sample comes out five samples later";
}

//==============================================================================
TEST (PlayerCutFilters, ButterworthDesigns)
{
    struct Case
    {
        bool highPass;
        int order;
        double hz;
        int sections;
    };
    // Two orders share one section and an odd order needs one more, so order 3 gives 2 and order 7
    // gives 4. Order 0, order 9 and a corner of 0 Hz give no filter. At 22 kHz the low-pass is
    // left out, while the high-pass stays with its corner limited to 21.6 kHz.
    const Case cases[] = { { false, 2, 22000.0, 0 }, { true, 2, 22000.0, 1 }, { true, 0, 100.0, 0 }, { true, 9, 100.0, 0 },
                           { true, 1, 100.0, 1 },    { false, 3, 100.0, 2 },  { false, 8, 100.0, 4 }, { true, 7, 100.0, 4 },
                           { true, 2, 0.0, 0 } };
    for (const auto& c : cases)
    {
        CutCascade cascade;
        designButterworth (cascade, c.highPass, c.order, c.hz, 48000.0);
        EXPECT_EQ (cascade.count, c.sections) << c.highPass << ' ' << c.order << ' ' << c.hz;
    }
    CutCascade limited;
    designButterworth (limited, true, 1, 22000.0, 48000.0);
    // First-order high-pass by the bilinear transform: k = tan (0.45 pi) is about 6.31, so b0 is
    // about 0.137.
    const double k = std::tan (M_PI * 21600.0 / 48000.0);
    EXPECT_DOUBLE_EQ (limited.sections[0].b0, 1.0 / (k + 1.0)) << "designed at 0.45 of the rate";
}

TEST (PlayerCutFilters, CornersAreThreeDecibelsDownAndOnlyPlacedChannelsRun)
{
    for (int order : { 1, 2, 3, 4, 8 })
    {
        PlayerCutFilters filters;
        // The arguments are corner, order and placement for the high-pass and then the low-pass. A
        // placement of 0 marks a filter as off.
        filters.redesign ({ 200.0, order, 2 }, { 0.0, 0, 0 }, 48000.0);
        EXPECT_EQ (filters.highPlacement, 2);
        EXPECT_EQ (filters.lowPlacement, 0) << "a low-pass without sections is off";
        auto left = sine (200.0, 48000.0, 48000);
        auto right = left;
        float* channels[] = { left.data(), right.data() };
        filters.run (1, channels, 1, 48000);
        EXPECT_EQ (left, right) << "placed after the device: nothing runs before it";
        // Only one channel is passed, so the right buffer stays unfiltered as the reference. A
        // Butterworth filter halves the power at its corner whatever its order, and 10 log10 (0.5)
        // = -3.01 dB.
        filters.run (2, channels, 1, 48000);
        EXPECT_NEAR (decibels (rms (left.data() + 24000, 24000) / rms (right.data() + 24000, 24000)), -3.01, 0.05) << order;
    }
}

//==============================================================================
BandCoefficients bell (double hz, double q, double gainDb, double rate)
{
    // Peaking filter, returned as b0, b1, b2, a1, a2 divided by a0. The gain at the centre is a
    // squared: 12 dB gives a of about 2.0 and a gain of about 3.98. At 0 dB a is 1 and the
    // numerator equals the denominator, so the signal passes unchanged.
    const double a = std::pow (10.0, gainDb / 40.0);
    const double w = 2.0 * M_PI * hz / rate;
    const double alpha = std::sin (w) / (2.0 * q);
    const double a0 = 1.0 + alpha / a;
    return { (1.0 + alpha * a) / a0, -2.0 * std::cos (w) / a0, (1.0 - alpha * a) / a0, -2.0 * std::cos (w) / a0,
             (1.0 - alpha / a) / a0 };
}

TEST (ToneBank, GlidesOnlyChangedSectionsWithoutClicks)
{
    ToneBank bank;
    bank.prepare (48000.0, 1);
    BandSet set;
    set.count = 3;
    set.sections[0] = bell (100.0, 0.7, 3.0, 48000.0);
    set.sections[1] = bell (1000.0, 1.0, 0.0, 48000.0);
    set.sections[2] = bell (5000.0, 0.7, -3.0, 48000.0);
    bank.take (set);
    EXPECT_EQ (bank.glideLengths[1], 0) << "new sections start at once";

    auto input = sine (1000.0, 48000.0, 9600);
    // Both halves come from one continuous sine, so a large step at the join could only be caused
    // by the filter change.
    auto first = std::vector<float> (input.begin(), input.begin() + 4800);
    float* channels[] = { first.data() };
    bank.process (channels, 4800);

    set.sections[1] = bell (1000.0, 1.0, 12.0, 48000.0);
    set.count = 5;
    set.sections[3] = bell (200.0, 1.0, 2.0, 48000.0);
    set.sections[4] = bell (300.0, 1.0, 2.0, 48000.0);
    bank.take (set);
    EXPECT_EQ (bank.glideLengths[3], 0);
    auto second = std::vector<float> (input.begin() + 4800, input.end());
    channels[0] = second.data();
    // Only 100 samples run at first so that the glide lengths can be read soon after the change.
    // Section 1 is the only one whose coefficients differ from before; 3 and 4 are new and have
    // nothing to glide from.
    bank.process (channels, 100);
    EXPECT_GT (bank.glideLengths[1], 0);
    EXPECT_EQ (bank.glideLengths[0], 0) << "an unchanged section does not glide";
    EXPECT_EQ (bank.glideLengths[2], 0);
    EXPECT_GE (bank.glideLengths[1], 64);
    EXPECT_LE (bank.glideLengths[1], 2048);
    channels[0] = second.data() + 100;
    bank.process (channels, 4700);

    std::vector<float> joined (first.begin(), first.end());
    joined.insert (joined.end(), second.begin(), second.end());
    const float natural = (float) (2.0 * M_PI * 1000.0 / 48000.0 * 0.5 * 4.0 * 1.1); // +12 dB and a little
    EXPECT_LT (largestStep (joined), natural);
    // Compares the later half of each piece, where the glide is over. The added bells at 200 and
    // 300 Hz still lift 1 kHz slightly, which the tolerance of 0.5 dB covers.
    EXPECT_NEAR (decibels (rms (second.data() + 2400, 2400) / rms (first.data() + 2400, 2400)), 12.0, 0.5);
}

TEST (ToneBank, GlideLengthsFollowThePoles)
{
    const BandCoefficients identity;
    // Identity has no pole away from zero, so the result is the lower limit: 64 samples at 48 kHz,
    // and 128 at 96 kHz because the limit follows the rate.
    EXPECT_EQ (ToneBank::glideLength (identity, identity, 48000.0), 64);
    BandCoefficients slow;
    // These coefficients put poles at 1 and 0.999, and the next set at 1 and 1.5. A pole at or
    // outside the unit circle never decays, so the length is capped at 2048.
    slow.a1 = -1.999;
    slow.a2 = 0.999;
    EXPECT_EQ (ToneBank::glideLength (identity, slow, 48000.0), 2048);
    BandCoefficients unstable;
    unstable.a1 = -2.5;
    unstable.a2 = 1.5;
    EXPECT_EQ (ToneBank::glideLength (identity, unstable, 48000.0), 2048);
    BandCoefficients medium;
    medium.a1 = -0.99; // one pole at 0.99
    // Time for the pole to decay to a thousandth: ln (0.001) / ln (0.99) = 687 samples. The slow
    // pole is in the old coefficients here and in the new ones above, so both sides count.
    EXPECT_EQ (ToneBank::glideLength (medium, identity, 48000.0), (int) (-6.907755278982137 / std::log (0.99)));
    EXPECT_EQ (ToneBank::glideLength (identity, identity, 96000.0), 128);
}

//==============================================================================
struct CleanBlend : testing::Test
{
    void SetUp() override
    {
        match.prepare (64, 1, 48000.0);
        match.design();
    }

    // One piece with stage A alone at full weight; W is the device output, C the clean input.
    void piece (float* device, const float* cleanInput, int n, unsigned long long model = 1)
    {
        // The clean input has to be captured before the stages are matched and blended, because
        // blend mixes the clean signal into the device buffer in place.
        const float* aligned[] = { cleanInput };
        match.capture (aligned, n, false);
        tonewell::dsp::DeviceMatch::Stages stages;
        stages.table = table.get();
        stages.modelId[0] = model;
        stages.ran[0] = true;
        match.matchStages (stages, n);
        float* channels[] = { device };
        match.blend (channels, 1, n);
    }

    tonewell::dsp::DeviceMatch match;
    std::unique_ptr<AlignmentTable> table = std::make_unique<AlignmentTable> (16);
};

TEST_F (CleanBlend, StaysOffWhileTheDeviceIsFullyWet)
{
    std::vector<float> device (64, 0.25f), clean (64, 1.0f);
    for (int i = 0; i < 20; ++i)
        piece (device.data(), clean.data(), 64);
    EXPECT_FALSE (match.active);
    // Compared exactly, not within a tolerance: an inactive blend must not touch the samples at
    // all.
    EXPECT_EQ (device, std::vector<float> (64, 0.25f));
}

TEST_F (CleanBlend, FadesInBeforeTheCrossoverRisesAndOutAfterItFalls)
{
    match.dry.store (0.5f);
    match.hz.store (500.0f);
    std::vector<float> device (64, 0.0f), clean (64, 0.0f);
    bool crossoverRose = false;
    for (int i = 0; i < 400; ++i)
    {
        // The mix is read before the piece because the piece may change mix and crossover
        // together; what counts is the mix at which the crossover was allowed to start rising.
        const float mixBefore = match.mix;
        piece (device.data(), clean.data(), 64);
        if (match.crossoverHz > 1.0f && ! crossoverRose)
        {
            crossoverRose = true;
            EXPECT_GE (mixBefore, 0.95f) << "the crossover leaves 1 Hz only once the blend is in";
        }
    }
    EXPECT_TRUE (match.active);
    EXPECT_TRUE (crossoverRose);
    EXPECT_NEAR (match.crossoverHz, 500.0f, 0.01f);

    match.dry.store (0.0f);
    bool fadingOut = false;
    // The bound of 2000 pieces only keeps a blend that never switches off from looping for ever;
    // the check after the loop then fails.
    for (int i = 0; i < 2000 && match.active; ++i)
    {
        const float crossoverBefore = match.crossoverHz;
        const float mixBefore = match.mix;
        piece (device.data(), clean.data(), 64);
        if (match.mix < mixBefore && ! fadingOut)
        {
            fadingOut = true;
            EXPECT_LE (crossoverBefore, 1.5f) << "the crossover returns to 1 Hz before the blend fades";
        }
    }
    EXPECT_TRUE (fadingOut);
    EXPECT_FALSE (match.active);
}

TEST_F (CleanBlend, WholeBandBlendFollowsPolarityAndLag)
{
    match.dry.store (0.5f);
    match.hz.store (20000.0f);
    // Table entries are indexed by model id minus one: entry 0 delays model 1 and entry 1 inverts
    // model 2.
    table->delay[0].store (5000); // beyond the longest lag
    table->invert[1].store (1);

    struct Case
    {
        unsigned long long model;
        float sign;
        int lag;
    };
    const Case cases[] = { { 1, 1.0f, 2048 }, { 2, -1.0f, 0 } };
    for (const auto& c : cases)
    {
        // The dry amount is already stored when prepare runs, so the blend starts fully in. The
        // impulse at sample 100 would otherwise meet a mix that is still fading and not come out
        // at 0.5.
        match.prepare (64, 1, 48000.0);
        match.design();
        EXPECT_EQ (match.maxLag, 2048);
        std::vector<float> cleanInput (64 * 40, 0.0f);
        cleanInput[100] = 1.0f;
        std::vector<float> device (cleanInput.size(), 0.0f);
        for (std::size_t done = 0; done < cleanInput.size(); done += 64)
            piece (device.data() + done, cleanInput.data() + done, 64, c.model);
        std::size_t peak = 0;
        for (std::size_t i = 0; i < device.size(); ++i)
            if (std::fabs (device[i]) > std::fabs (device[peak]))
                peak = i;
        // Model 1 asks for 5000 samples and gets the longest lag, so its peak is at 100 + 2048 =
        // 2148, still inside the 2560 samples played. Model 2 has no lag and peaks at 100 with
        // -0.5.
        EXPECT_EQ (peak, (std::size_t) (100 + c.lag)) << c.model;
        EXPECT_NEAR (device[peak], 0.5f * c.sign, 1e-6) << c.model;
    }
}

TEST_F (CleanBlend, CrossoverBlendsOnlyTheLowBand)
{
    match.dry.store (1.0f);
    match.hz.store (300.0f);
    const auto low = sine (50.0, 48000.0, 48000);
    const auto high = sine (5000.0, 48000.0, 48000);
    std::vector<float> lowOut (low.size(), 0.0f), highOut = high;
    for (std::size_t done = 0; done < low.size(); done += 64)
    {
        piece (lowOut.data() + done, low.data() + done, 64); // device silent: only the clean low band
    }
    EXPECT_NEAR (rms (lowOut.data() + 24000, 24000), rms (low.data() + 24000, 24000), 0.01)
        << "the clean signal fills the low band";

    // Prepares again so that the second half starts without the 50 Hz signal in its filters and
    // history.
    match.prepare (64, 1, 48000.0);
    match.design();
    std::vector<float> silent (high.size(), 0.0f);
    for (std::size_t done = 0; done < high.size(); done += 64)
        piece (highOut.data() + done, silent.data() + done, 64);
    EXPECT_NEAR (rms (highOut.data() + 24000, 24000), rms (high.data() + 24000, 24000), 0.01)
        << "the device keeps the high band";
}
} // namespace

namespace
{
TEST_F (PlayingRig, DelayMessagesFadeWhileAudibleAndSnapWhileSilent)
{
    player.setControlValue ("Gain", 0.0);
    play (std::vector<float> (64 * 40, 0.0f));
    ASSERT_EQ (player.slots.position, 0.0);
    ASSERT_EQ (player.slots.slotId[0], 1u);
    ASSERT_EQ (player.slots.slotId[1], 1u);

    // A delay message holds the model id in the upper 32 bits and the delay in samples in the
    // lower 32. Both slots hold model 1 here, so both messages apply.
    player.slotDelay[1].store ((1ull << 32) | 30u); // slot 1 carries no weight
    player.slotDelay[0].store ((1ull << 32) | 20u); // slot 0 is heard
    std::vector<float> ramp (64 * 20);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = (float) i * 1e-4f;
    const auto out = play (ramp);
    EXPECT_EQ (player.alignDelay[1].currentDelay(), 30);
    EXPECT_EQ (player.delayApplied[1], 30);
    EXPECT_EQ (player.alignDelay[0].currentDelay(), 20);
    EXPECT_FALSE (player.alignDelay[0].fading());
    for (std::size_t i = 21; i < out.size(); ++i) // the first 20 reach back into silence
    {
        // Divides out the gain of capture a and the slope of the ramp, so 1 means a constant
        // delay. During the fade the value is about 1 - 20 / 480 = 0.958.
        const float step = (out[i] - out[i - 1]) / (0.25f * 1e-4f);
        ASSERT_GT (step, 0.95f) << "a 10 ms fade: the delay grows by 20 samples over 480, sample " << i;
        ASSERT_LT (step, 1.02f) << i;
    }
    EXPECT_NEAR (out.back(), 0.25f * (float) (ramp.size() - 1 - 20) * 1e-4f, 1e-6f);

    // Slot 0 holds model 1, not 7, so this delay of 5 must not reach the model that is playing.
    player.slotDelay[0].store ((7ull << 32) | 5u);
    play (std::vector<float> (64, 0.0f));
    EXPECT_EQ (player.alignDelay[0].targetDelay(), 20) << "a message for another model waits";
}

TEST_F (PlayingRig, CleanBlendAddsTheMatchedCleanSignal)
{
    player.setControlValue ("Gain", 0.0); // capture a: 0.25 x
    player.clean.dry.store (0.5f);
    player.clean.hz.store (20000.0f);
    // The blend is switched on while the player runs, so it fades in; 200 blocks give it time to
    // finish before the exact comparison. The result is 0.125 + 0.5 = 0.625 times the input.
    play (std::vector<float> (64 * 200, 0.1f));
    EXPECT_TRUE (player.clean.active);
    const auto input = sine (440.0, 48000.0, 2400);
    const auto output = play (input);
    for (std::size_t i = 0; i < input.size(); ++i)
        ASSERT_NEAR (output[i], 0.5f * 0.25f * input[i] + 0.5f * input[i], 1e-5) << i;
}

TEST_F (PlayingRig, FollowsANewHostRate)
{
    player.setControlValue ("Gain", 2.5);
    play (std::vector<float> (64 * 40, 0.1f));
    player.matches.lags = { { "a.nam", 10 }, { "b.nam", 30 } };
    player.matches.lagRate = 48000.0;
    player.update();
    player.prepare (96000.0, 64, 1);
    // Capture a is 20 samples earlier than b, so it is held back by 30 - 10 = 20 samples at 48
    // kHz, which is 40 at 96 kHz. The 10 ms fade and the two-second hold grow with the rate in the
    // same way.
    EXPECT_EQ (player.slotDelay[0].load() & 0xffffffffu, 40u) << "lags measured at 48 kHz, played at 96 kHz";
    EXPECT_EQ (player.delayApplied[0], 40);
    EXPECT_EQ (player.alignDelay[0].currentDelay(), 40);
    EXPECT_EQ (player.fade10ms, 960);
    EXPECT_EQ (player.slots.holdSamples, 192000);
}
} // namespace

namespace
{
TEST (RigPlayerChannels, FewerChannelsClearTheHistoryOfTheOnesLeftOut)
{
    RigPlayer player;
    player.prepare (48000.0, 64, 2);
    loadRig (player, sweptRig(), [] (const std::string&) { return linearBytes (0.25f); });
    player.setControlValue ("Gain", 0.0);
    std::vector<float> left (64, 1.0f), right (64, 1.0f);
    float* both[] = { left.data(), right.data() };
    auto pump = [&player]
    {
        if (auto job = player.nextLoadJob())
            player.installLoaded (RigPlayer::prepareLoad (std::move (*job)));
    };
    for (int i = 0; i < 40; ++i)
    {
        player.process (both, 2, 64);
        pump();
    }
    player.slotDelay[0].store ((1ull << 32) | 10u);
    for (int i = 0; i < 20; ++i)
    {
        // The buffers are refilled for every block because process overwrites them with its
        // output. Twenty blocks are 1280 samples, enough for the new delay to fade in fully.
        std::fill (left.begin(), left.end(), 1.0f);
        std::fill (right.begin(), right.end(), 1.0f);
        player.process (both, 2, 64);
    }
    ASSERT_EQ (player.alignDelay[0].currentDelay(), 10);
    ASSERT_FLOAT_EQ (right[0], 0.25f);

    std::fill (left.begin(), left.end(), 1.0f);
    player.process (both, 1, 64); // channel 1 is left out once
    std::fill (left.begin(), left.end(), 1.0f);
    std::fill (right.begin(), right.end(), 1.0f);
    player.process (both, 2, 64);
    // With a delay of 10, outputs 0 to 9 come from the history. Channel 1 gives zeros there and
    // its first new sample, 0.25, at index 10; stale samples from before the gap would be heard
    // otherwise.
    EXPECT_EQ (right[9], 0.0f) << "channel 1 starts from a cleared history";
    EXPECT_FLOAT_EQ (right[10], 0.25f);
    EXPECT_FLOAT_EQ (left[9], 0.25f) << "channel 0 kept its history";
}
} // namespace

namespace
{
TEST_F (PlayingRig, TakesASwitchRequestOnlyWhenItIsWrittenWhole)
{
    player.setControlValue ("Gain", 0.0);
    play (std::vector<float> (64 * 40, 0.0f));
    player.switchSlot.store (1);
    player.switchModel.store (3);
    player.switchWarmup.store (0);
    player.switchDelay.store (0);
    // One increment opens a write and a second closes it. While a write is open the audio side
    // must not use the slot, model, warm-up and delay, since they could belong to different
    // requests.
    player.switchSequence.fetch_add (1); // the message thread is still writing
    player.switchReady.store (true);
    play (std::vector<float> (64, 0.0f));
    EXPECT_TRUE (player.switchReady.load()) << "left for the next piece";
    EXPECT_EQ (player.slots.slotId[1], 1u);
    // The fields have not changed since the last attempt; closing the write is enough for the next
    // piece to take the request.
    player.switchSequence.fetch_add (1);
    play (std::vector<float> (64, 0.0f));
    EXPECT_EQ (player.slots.slotId[1], 3u) << "taken once whole";
}
} // namespace
