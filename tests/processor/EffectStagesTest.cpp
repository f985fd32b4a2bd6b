// The compressor, drive, phaser, delay, reverb and bass stages heard through the whole
// processor: real signals in, what a listener would notice out.
#include "processor/AmpProcessor.h"
#include "processor/ParameterLayout.h"

#include "AllocationCounter.h"
#include "devtools/BassTestProduct.h"

#include "RigWithPhaser.h"
#include "RigWithoutDefaultCabinet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace tw = tonewell;
using tonewell::devtools::bassProduct;

namespace
{
// At this rate a 480-sample block lasts 10 ms. Tests that switch a parameter mid-run compare the
// block start with an exact sample number, so those numbers must be multiples of 480 (24000 is
// block 50). With another block size the switch could be passed over without a sign.
constexpr double rate = 48000.0;
constexpr int block = 480;
constexpr double twoPi = 6.283185307179586;

const tw::Product& phaserProduct (bool flag)
{
    return tw::test::rigWithPhaserParameters (flag);
}

// JUCE reads the wrapper type while the AudioProcessor base is being constructed, so it is set
// just before the processor is made and put back straight after. Otherwise later processors would
// be made as VST3 too. The product is passed by reference and has to outlive the processor.
std::unique_ptr<tw::AmpProcessor> makeProcessor (const tw::Product& product)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    auto p = std::make_unique<tw::AmpProcessor> (product);
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    // The meters, the load report and the scope feed are read here with no editor open.
    p->keepDisplaysFed (true);
    return p;
}

// Takes the value in the parameter's own units (dB, ms, a choice index) and normalises it, because
// setValueNotifyingHost expects 0 to 1. An unknown id records a fatal failure, but the assertion
// returns from this helper alone, and the calling test runs on without the setting.
void setPlain (tw::AmpProcessor& p, const char* id, float value)
{
    auto* parameter = p.getParameterTree().getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Every block that colours the signal off, so a test hears only the stage it switches on.
void quiet (tw::AmpProcessor& p)
{
    // Call this before a test's own settings, since it would overwrite them. The delay is silenced
    // by its mix and not by its switch, so a test brings it back by raising delay_mix. The phaser
    // and the bass effects are not touched here.
    setPlain (p, "stereo_mode", 1.0f);
    setPlain (p, "cab_on", 0.0f);
    setPlain (p, "limiter_on", 0.0f);
    setPlain (p, "reverb_on", 0.0f);
    setPlain (p, "delay_mix", 0.0f);
    // Not each product has a compressor or a drive, and setPlain fails the test on an id it cannot
    // find, so these two are looked up first.
    if (p.getParameterTree().getParameter ("comp_present") != nullptr)
        setPlain (p, "comp_present", 0.0f);
    if (p.getParameterTree().getParameter ("drive_present") != nullptr)
        setPlain (p, "drive_present", 0.0f);
}

// Runs a mono signal (copied to every channel) through the processor in blocks; returns
// channel 0 of the output. `between` runs before each block with the block's start.
std::vector<float> run (tw::AmpProcessor& p, const std::vector<float>& input, int channels = 2,
                        const std::function<void (int)>& between = {})
{
    std::vector<float> out (input.size());
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (channels, block);
    // The last block is cut to what remains: 90,000 samples make 187 full blocks and one of 240.
    // The processor thus also meets a block shorter than the one it was prepared for.
    for (size_t start = 0; start < input.size(); start += block)
    {
        const int n = static_cast<int> (std::min<size_t> (block, input.size() - start));
        if (between)
            between (static_cast<int> (start));
        // The final true lets the buffer shrink without reallocating. Old contents are not
        // preserved, which is fine because each channel is filled again before the call.
        // Processing is in place, so the output is read from this same buffer afterwards and at
        // least one channel is needed.
        buffer.setSize (channels, n, false, false, true);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, input[start + static_cast<size_t> (i)]);
        p.processBlock (buffer, midi);
        for (int i = 0; i < n; ++i)
            out[start + static_cast<size_t> (i)] = buffer.getSample (0, i);
    }
    return out;
}

std::vector<float> sine (double hz, float amplitude, int samples)
{
    std::vector<float> s (static_cast<size_t> (samples));
    for (int i = 0; i < samples; ++i)
        s[static_cast<size_t> (i)] = amplitude * static_cast<float> (std::sin (twoPi * hz * i / rate));
    return s;
}

// The seed fixes the sequence, so processors that are compared sample by sample can be given
// identical noise.
std::vector<float> noise (int samples, unsigned seed, float amplitude = 0.5f)
{
    std::vector<float> s (static_cast<size_t> (samples));
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> d (-amplitude, amplitude);
    for (auto& x : s)
        x = d (rng);
    return s;
}

// Covers from up to but not including to. An empty range gives 0, because the divisor is held at 1
// or more.
double rms (const std::vector<float>& s, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += static_cast<double> (s[static_cast<size_t> (i)]) * s[static_cast<size_t> (i)];
    return std::sqrt (sum / std::max (1, to - from));
}

// For amplitude ratios, hence the factor 20: a ratio of 10 gives 20 dB.
double db (double ratio)
{
    return 20.0 * std::log10 (ratio);
}

// The strict comparison keeps the earliest of equal peaks, and a range of pure silence returns
// from itself. A caller that needs a real peak must therefore check the level at the index too, as
// the delay test does.
int peakIndex (const std::vector<float>& s, int from, int to)
{
    int best = from;
    for (int i = from; i < to; ++i)
        if (std::fabs (s[static_cast<size_t> (i)]) > std::fabs (s[static_cast<size_t> (best)]))
            best = i;
    return best;
}

// The largest jump between neighbouring samples, used as a click detector. A smooth sine has a
// small bound: 220 Hz at amplitude 0.3 moves at most about 0.3 x 2 pi x 220 / 48000 = 0.0086 per
// sample, so a hard switch stands out. Both samples of a pair lie inside the range.
float maxStep (const std::vector<float>& s, int from, int to)
{
    float m = 0.0f;
    for (int i = from + 1; i < to; ++i)
        m = std::max (m, std::fabs (s[static_cast<size_t> (i)] - s[static_cast<size_t> (i - 1)]));
    return m;
}
} // namespace

//==============================================================================
TEST (EffectStages, CompressorNarrowsTheLevelStepOfALoudSineAndTheMeterShowsIt)
{
    // A sine 20 dB louder for half a second, then back down.
    auto input = sine (440.0, 0.05f, static_cast<int> (rate));
    // Samples 12,000 to 35,999 go from 0.05 to 0.5, which is the 20 dB step that the uncompressed
    // run has to reproduce.
    for (int i = static_cast<int> (0.25 * rate); i < static_cast<int> (0.75 * rate); ++i)
        input[static_cast<size_t> (i)] *= 10.0f;

    // Returns the step that is left at the output, in dB, and reports the lowest meter reading
    // through the reference. The meter is read before each block, so a reading shows what the
    // blocks up to then have published; reduction is negative, hence std::min.
    auto measure = [&] (bool compressing, float& deepestReduction) {
        auto p = makeProcessor (tw::rigProduct());
        quiet (*p);
        setPlain (*p, "comp_present", compressing ? 1.0f : 0.0f);
        setPlain (*p, "comp", 1.0f);
        setPlain (*p, "comp_character", 0.0f); // "Smooth"
        setPlain (*p, "comp_attack", 2.0f);
        setPlain (*p, "comp_threshold", -30.0f);
        setPlain (*p, "comp_ratio", 8.0f);
        p->prepareToPlay (rate, block);
        deepestReduction = 0.0f;
        auto out = run (*p, input, 2, [&] (int) { deepestReduction = std::min (deepestReduction, p->meters.compReductionDb.load()); });
        // Both windows are 100 ms long and keep clear of the level changes. The loud one is
        // samples 28,800 to 33,600, 350 ms after the rise; the soft one is 38,400 to 43,200, 50 ms
        // after the fall, so that the gain has had time to recover.
        const int loud = static_cast<int> (0.7 * rate);
        const int soft = static_cast<int> (0.8 * rate);
        return db (rms (out, loud - 4800, loud) / rms (out, soft, soft + 4800));
    };

    float plainReduction = 0.0f, reduction = 0.0f;
    const double plainStep = measure (false, plainReduction);
    const double step = measure (true, reduction);
    EXPECT_NEAR (plainStep, 20.0, 0.5);
    EXPECT_LT (step, plainStep - 4.0); // the loud part is held down
    EXPECT_EQ (plainReduction, 0.0f);
    EXPECT_LT (reduction, -10.0f);
}

TEST (EffectStages, StereoGuitarPiecesCompressEachChannelOnItsOwn)
{
    // Plays one sine at a separate gain per channel. Its level falls to a tenth for five blocks
    // out of ten, so the gain has to move down and up every 50 ms. A steady tone would say much
    // less about whether the channels share a detector.
    auto run2 = [] (bool compressing, float leftGain, float rightGain) {
        auto p = makeProcessor (tw::rigProduct());
        quiet (*p);
        setPlain (*p, "comp_present", compressing ? 1.0f : 0.0f);
        setPlain (*p, "comp", 1.0f);
        setPlain (*p, "comp_threshold", -40.0f);
        setPlain (*p, "comp_ratio", 10.0f);
        p->prepareToPlay (rate, block);

        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        std::vector<float> left, right;
        for (int b = 0; b < 50; ++b)
        {
            for (int i = 0; i < block; ++i)
            {
                const float s = static_cast<float> (std::sin (twoPi * 440.0 * (b * block + i) / rate)) * (b % 10 < 5 ? 1.0f : 0.1f);
                buffer.setSample (0, i, leftGain * s);
                buffer.setSample (1, i, rightGain * s);
            }
            p->processBlock (buffer, midi);
            for (int i = 0; i < block; ++i)
            {
                left.push_back (buffer.getSample (0, i));
                right.push_back (buffer.getSample (1, i));
            }
        }
        return std::make_pair (left, right);
    };

    // A loud left and a quiet right channel come out as each would alone.
    const auto [left, right] = run2 (true, 0.8f, 0.01f);
    // Each reference run has the same gain on both sides, so its channel cannot be affected by a
    // different neighbour. If the detector were shared, the loud left would pull down the quiet
    // right and the exact match would fail.
    EXPECT_EQ (left, run2 (true, 0.8f, 0.8f).first);
    EXPECT_EQ (right, run2 (true, 0.01f, 0.01f).second);
    // Makes sure that the compressor really acts on this signal; with an idle stage the two
    // matches above would hold trivially.
    EXPECT_NE (left, run2 (false, 0.8f, 0.01f).first);
}

//==============================================================================
TEST (EffectStages, DriveInTheStripButOffIsAnExactSixtyThreeSampleDelay)
{
    // The latency is read after prepareToPlay, with the strip already set up, so it belongs to the
    // configuration that then plays the noise.
    auto out = [] (bool present) {
        auto p = makeProcessor (tw::rigProduct());
        quiet (*p);
        setPlain (*p, "drive_present", present ? 1.0f : 0.0f);
        setPlain (*p, "drive_on", 0.0f);
        p->prepareToPlay (rate, block);
        const int latency = p->getLatencySamples();
        return std::make_pair (latency, run (*p, noise (9600, 3)));
    };
    const auto [plainLatency, plain] = out (false);
    const auto [latency, delayed] = out (true);

    // The reported latency and the real delay are checked separately, since a host lines tracks up
    // by the reported figure. The samples are compared exactly: delayed[63] must equal plain[0],
    // so even a very mild filter in the bypassed path would fail.
    EXPECT_EQ (latency, plainLatency + 63);
    for (int i = 0; i < 63; ++i)
        ASSERT_EQ (delayed[static_cast<size_t> (i)], 0.0f) << i;
    for (size_t i = 63; i < delayed.size(); ++i)
        ASSERT_EQ (delayed[i], plain[i - 63]) << i;
}

TEST (EffectStages, DriveKeepsItsLatencyWhenSwitchedAndFadesWithoutAClick)
{
    // Returns how far the output peak lies from where the reported latency puts it: 0 means that
    // the report is exact. The running drive is allowed two samples either way, because its
    // processing may reshape the impulse and move the peak.
    auto impulsePeak = [] (bool on) {
        auto p = makeProcessor (tw::rigProduct());
        quiet (*p);
        setPlain (*p, "drive_present", 1.0f);
        setPlain (*p, "drive_on", on ? 1.0f : 0.0f);
        setPlain (*p, "drive_gain", 0.0f);
        p->prepareToPlay (rate, block);
        std::vector<float> impulse (4800, 0.0f);
        impulse[1000] = 0.05f;
        const auto out = run (*p, impulse);
        return peakIndex (out, 0, static_cast<int> (out.size())) - 1000 - p->getLatencySamples();
    };
    EXPECT_EQ (impulsePeak (false), 0);
    EXPECT_LE (std::abs (impulsePeak (true)), 2);

    // A sine through the drive, switched off and on again: no step beyond the signal's own.
    auto p = makeProcessor (tw::rigProduct());
    quiet (*p);
    setPlain (*p, "drive_present", 1.0f);
    setPlain (*p, "drive_on", 1.0f);
    setPlain (*p, "drive_gain", 3.0f);
    p->prepareToPlay (rate, block);
    const int offAt = 24000, onAt = 48000;
    const auto out = run (*p, sine (220.0, 0.3f, 72000), 2, [&] (int start) {
        if (start == offAt)
            setPlain (*p, "drive_on", 0.0f);
        if (start == onAt)
            setPlain (*p, "drive_on", 1.0f);
    });
    // The yardstick is the steeper of the two settled stretches, drive on (12,000 to 24,000) and
    // drive off (36,000 to 48,000). The start of the run is left out. The windows below begin 100
    // samples before each switch and so take in the whole change.
    const float steady = std::max (maxStep (out, 12000, offAt), maxStep (out, 36000, onAt));
    EXPECT_LE (maxStep (out, offAt - 100, offAt + 2000), 1.2f * steady);
    EXPECT_LE (maxStep (out, onAt - 100, onAt + 2000), 1.2f * steady);
    // The switched-off stretch is the plain sine, 63 samples late, at the same level.
    EXPECT_NEAR (rms (out, 36000, 48000), 0.3 / std::sqrt (2.0), 0.01);
}

//==============================================================================
TEST (EffectStages, DelayEchoesAtTheSyncedTimeAndItsTailOutlivesTheSwitch)
{
    auto make = [] {
        auto p = makeProcessor (tw::rigProduct());
        quiet (*p);
        setPlain (*p, "delay_sync", 1.0f);
        setPlain (*p, "delay_host_tempo", 0.0f);
        setPlain (*p, "delay_bpm", 120.0f);
        setPlain (*p, "delay_div", 7.0f); // "1/8.": 375 ms
        setPlain (*p, "delay_repeats", 50.0f);
        setPlain (*p, "delay_dark", 0.0f);
        setPlain (*p, "delay_mix", 100.0f);
        p->prepareToPlay (rate, block);
        return p;
    };
    auto p = make();
    EXPECT_FLOAT_EQ (p->getDelay().timeMs(), 375.0f);

    // 375 ms at 48 kHz is 0.375 x 48000 = 18,000 samples. The input is five of these long, which
    // leaves room for the three echoes that are checked.
    const int echo = 18000;
    std::vector<float> input (5 * echo, 0.0f);
    input[100] = 0.5f;

    // Off after the first echo, on again after the second: switching never clears the loop.
    auto switched = make();
    const auto steady = run (*p, input);
    const auto toggled = run (*switched, input, 2, [&] (int start) {
        // Leaving latency aside, the echoes fall at 18,100, 36,100 and 54,100. The switch goes off
        // at 19,200 and on at 38,400, so the second echo sounds while the delay is off and the
        // third shows that the loop went on running.
        if (start == 480 * 40)
            setPlain (*switched, "delay_on", 0.0f);
        if (start == 480 * 80)
            setPlain (*switched, "delay_on", 1.0f);
    });

    const int latency = p->getLatencySamples();
    float previous = 1.0f;
    for (int k = 1; k <= 3; ++k)
    {
        // The peak is searched 200 samples to each side but must lie within two of the expected
        // place. Each echo must also be audible and weaker than the one before; previous starts at
        // 1, above the 0.5 impulse, so the first echo passes through the same check.
        const int at = 100 + latency + k * echo;
        const int found = peakIndex (toggled, at - 200, at + 200);
        EXPECT_LE (std::abs (found - at), 2) << "echo " << k;
        const float level = std::fabs (toggled[static_cast<size_t> (found)]);
        EXPECT_GT (level, 0.02f) << "echo " << k;
        EXPECT_LT (level, previous) << "echo " << k;
        previous = level;
    }
    // With no new input, the switch changes nothing that is heard.
    for (size_t i = 0; i < steady.size(); ++i)
        ASSERT_NEAR (toggled[i], steady[i], 1e-6f) << i;
}

TEST (EffectStages, ReverbTailRingsOnThroughTheSwitchAndIsKeptWhenItComesBack)
{
    auto make = [] {
        auto p = makeProcessor (tw::rigProduct());
        quiet (*p);
        setPlain (*p, "reverb_on", 1.0f);
        setPlain (*p, "reverb_mix", 100.0f);
        setPlain (*p, "reverb_type", 2.0f); // "Hall"
        setPlain (*p, "reverb_decay", 2.0f);
        p->prepareToPlay (rate, block);
        return p;
    };
    std::vector<float> input (static_cast<size_t> (rate), 0.0f);
    // The burst lasts 50 ms and the switch first moves at 100 ms, so no fresh input arrives while
    // it changes. That is why the two outputs can be compared over their full length.
    const auto burst = noise (2400, 5);
    std::copy (burst.begin(), burst.end(), input.begin());

    auto steadyProcessor = make();
    auto switchedProcessor = make();
    const auto steady = run (*steadyProcessor, input);
    const auto toggled = run (*switchedProcessor, input, 2, [&] (int start) {
        if (start == 4800)
            setPlain (*switchedProcessor, "reverb_on", 0.0f);
        if (start == 24000)
            setPlain (*switchedProcessor, "reverb_on", 1.0f);
    });

    EXPECT_GT (rms (toggled, 9600, 24000), 1e-3);  // ringing while off
    EXPECT_GT (rms (toggled, 38400, 48000), 1e-4); // still there after it came back
    // The input had died away when the switch moved: what rings is the same tail.
    for (size_t i = 0; i < steady.size(); ++i)
        ASSERT_NEAR (toggled[i], steady[i], 1e-6f) << i;
}

TEST (EffectStages, PlacementPutsTheEffectsBeforeOrAfterTheCabinet)
{
    // What the reverb hears: before the cabinet it does not depend on the cabinet; after it,
    // it does.
    auto reverbInput = [] (bool post, bool cabinet) {
        // Plays a tone and returns the last 2048 samples or so that reached the reverb, so the
        // stages before it can be compared without its own sound.
        auto p = makeProcessor (tw::rigProduct());
        quiet (*p);
        setPlain (*p, "reverb_on", 1.0f);
        setPlain (*p, "reverb_place", post ? 1.0f : 0.0f);
        setPlain (*p, "delay_place", post ? 1.0f : 0.0f);
        setPlain (*p, "cab_on", cabinet ? 1.0f : 0.0f);
        // Calling prepareToPlay directly does not update what JUCE's getSampleRate and
        // getBlockSize return; a host wrapper normally sets them first, so the test does the same.
        p->setRateAndBufferSizeDetails (rate, block);
        p->prepareToPlay (rate, block);
        run (*p, sine (1000.0, 0.3f, 9600));
        std::vector<float> snapshot (2048, 0.0f);
        vardo::analysis::RollingSpectrumTapT<14>::SnapshotInfo info;
        EXPECT_TRUE (p->getReverbInputTap().takeSnapshot (snapshot.data(), 2048, info));
        // The load figures show that the delay and the reverb did run in this placement. They are
        // filled without an editor because makeProcessor asked for the displays to be kept fed.
        EXPECT_GT (p->getDspReport().mean[tw::DspReport::reverb].load(), 0.0f);
        EXPECT_GT (p->getDspReport().mean[tw::DspReport::delay].load(), 0.0f);
        return snapshot;
    };
    EXPECT_EQ (reverbInput (false, true), reverbInput (false, false));
    EXPECT_NE (reverbInput (true, true), reverbInput (true, false));
    // With the cabinet off, moving the effects must make no difference, so the change seen in the
    // line above comes from the cabinet and not from the move.
    EXPECT_EQ (reverbInput (true, false), reverbInput (false, false));
}

TEST (EffectStages, TailLengthFollowsTheDelayFeedbackWithinEightToThirtySeconds)
{
    auto p = makeProcessor (tw::test::rigWithoutDefaultCabinet()); // no cabinet tail
    setPlain (*p, "delay_sync", 0.0f);
    setPlain (*p, "delay_time_ms", 2000.0f);
    p->prepareToPlay (rate, block);

    // Changing the parameter is not enough: the tail is worked out from the setting the delay has
    // taken, so one silent block is played before the length is read.
    auto tailWith = [&] (float repeats) {
        setPlain (*p, "delay_repeats", repeats);
        juce::AudioBuffer<float> b (2, block);
        b.clear();
        juce::MidiBuffer midi;
        p->processBlock (b, midi); // the delay takes the setting in its next piece
        return p->getTailLengthSeconds();
    };

    // 50 % feedback at 2 s: 2 x (1 + log2(0.001) / log2(0.5)) = 21.93 s, plus the reverb.
    const double half = tailWith (50.0f);
    EXPECT_NEAR (half, 0.1 + 21.93 + p->getReverb().tailSeconds(), 0.01);
    // At 60 % the formula gives about 2 x (1 + 13.52) = 29.05 s before the other terms, longer
    // than at 50 %. At 100 % the echoes would never die away and the upper limit of 30 s applies;
    // at 0 % nothing repeats and the lower limit of 8 s applies.
    EXPECT_GT (tailWith (60.0f), half);
    EXPECT_EQ (tailWith (100.0f), 30.0);
    EXPECT_EQ (tailWith (0.0f), 8.0);
}

//==============================================================================
TEST (EffectStages, PhaserRunsOnlyInAProductWithThePhaserAndFadesIn)
{
    auto make = [] (bool flag, bool on) {
        auto p = makeProcessor (phaserProduct (flag));
        quiet (*p);
        setPlain (*p, "phaser_on", on ? 1.0f : 0.0f);
        p->prepareToPlay (rate, block);
        return p;
    };
    const auto input = noise (9600, 11);
    // The temporary processor lives until the end of the full statement, so it is still there
    // while run plays through it.
    const auto dry = run (*make (true, false), input);
    const auto withoutFlag = run (*make (false, true), input);
    const auto phased = run (*make (true, true), input);
    // The parameter is on in both products, but without the flag the output must match the dry one
    // bit for bit.
    EXPECT_EQ (withoutFlag, dry);
    EXPECT_GT (rms (phased, 4800, 9600), 0.0);
    double difference = 0.0;
    for (int i = 4800; i < 9600; ++i)
        difference += std::fabs (phased[static_cast<size_t> (i)] - dry[static_cast<size_t> (i)]);
    EXPECT_GT (difference / 4800.0, 0.01);

    // Switched on while running: the first sample is still dry and the wet signal takes over
    // within 15 ms, without a click.
    const auto tone = sine (300.0, 0.3f, 9600);
    const auto dryTone = run (*make (true, false), tone);
    const auto wetTone = run (*make (true, true), tone);
    auto p = make (true, false);
    const auto switched = run (*p, tone, 2, [&] (int start) {
        if (start == 4800)
            setPlain (*p, "phaser_on", 1.0f);
    });
    EXPECT_EQ (switched[4800], dryTone[4800]);
    // 15 ms is 720 samples, so by sample 5,521 the output must have left the dry signal.
    EXPECT_NE (switched[4801 + 720], dryTone[4801 + 720]);
    // During the fade the output is a mix of dry and wet, so the limit comes from whichever of the
    // two is steeper.
    const float steady = std::max (maxStep (dryTone, 2400, 4800), maxStep (wetTone, 2400, 4800));
    EXPECT_LE (maxStep (switched, 4700, 6000), 1.2f * steady);
}

//==============================================================================
TEST (EffectStages, BassProductUpMixesAMonoBufferAndWritesBackOnlyItsChannel)
{
    auto make = [] {
        auto p = makeProcessor (bassProduct());
        quiet (*p);
        setPlain (*p, "chorus", 0.8f);
        setPlain (*p, "reverb_on", 1.0f);
        setPlain (*p, "delay_mix", 40.0f);
        p->prepareToPlay (rate, block); // stereo buses: the bass effects run two wide
        return p;
    };
    // run copies the same signal to each channel, so the mono and the stereo processor hear the
    // same thing and channel 0 must be identical.
    const auto input = noise (4800, 21, 0.3f);
    auto mono = make();
    auto stereo = make();
    const auto fromMono = run (*mono, input, 1);
    const auto fromStereo = run (*stereo, input, 2);
    EXPECT_EQ (fromMono, fromStereo);
    EXPECT_TRUE (mono->chorusRunning.load());

    // A buffer marked clear still gets the tails back.
    juce::AudioBuffer<float> silent (1, block);
    // clear() also sets a flag that lets JUCE skip work on the buffer, and getMagnitude returns 0
    // while the flag is set. The processor has to write its tail in a way that drops the flag, or
    // the sound would be lost.
    silent.clear();
    juce::MidiBuffer midi;
    mono->processBlock (silent, midi);
    EXPECT_FALSE (silent.hasBeenCleared());
    EXPECT_GT (silent.getMagnitude (0, block), 0.0f);
}

TEST (EffectStages, BlocksWithoutChannelsKeepTheBassEffectsInTime)
{
    auto make = [] {
        auto p = makeProcessor (bassProduct());
        quiet (*p);
        setPlain (*p, "chorus", 0.8f);
        setPlain (*p, "octave", 1.0f);
        setPlain (*p, "filter", 0.5f);
        setPlain (*p, "delay_sync", 0.0f);
        setPlain (*p, "delay_time_ms", 100.0f);
        p->prepareToPlay (rate, block);
        // Set before any audio is played, so the trace is already being recorded during the noise.
        p->chorusPictureWanted = true;
        run (*p, noise (4800, 4, 0.3f), 1);
        // The new time is set after the last block, so the glide from 100 ms to 1000 ms has not
        // begun when the processor is returned. The one named stopped gets no further blocks and
        // shows where the glide started from.
        setPlain (*p, "delay_time_ms", 1000.0f);
        return p;
    };
    auto withoutChannels = make();
    auto withSilence = make();
    auto stopped = make();

    juce::MidiBuffer midi;
    const auto chorusEntries = withoutChannels->getChorusTrace().count();
    for (int b = 0; b < 100; ++b)
    {
        // A JUCE buffer with no channels still reports its 300 samples, and that count is what
        // lets the effects' time move on.
        juce::AudioBuffer<float> none (0, 300);
        withoutChannels->processBlock (none, midi);
        juce::AudioBuffer<float> zeros (1, 300);
        zeros.clear();
        withSilence->processBlock (zeros, midi);
    }

    // 30,000 samples: the time glide, the chorus oscillator and its trace moved as with audio.
    EXPECT_NEAR (withoutChannels->getDelay().currentTimeMs(), withSilence->getDelay().currentTimeMs(), 1e-3f);
    EXPECT_GT (withoutChannels->getDelay().currentTimeMs(), 900.0f);
    EXPECT_LT (stopped->getDelay().currentTimeMs(), 200.0f);
    // 125 entries over 30,000 samples is one for each 240 on average. Blocks of 300 are not a
    // multiple of that, so the remainder must be carried from block to block. The entries made
    // during the noise are subtracted.
    EXPECT_EQ (withoutChannels->getChorusTrace().count() - chorusEntries, 125u);
    EXPECT_EQ (withoutChannels->getChorusTrace().count(), withSilence->getChorusTrace().count());
    EXPECT_DOUBLE_EQ (withoutChannels->getChorusTrace().phase(), withSilence->getChorusTrace().phase());
}

//==============================================================================
TEST (EffectStages, ANonFiniteInputIsForgottenAndNeverPoisonsTheLoops)
{
    auto make = [] {
        auto p = makeProcessor (tw::rigProduct());
        quiet (*p);
        setPlain (*p, "comp_present", 1.0f);
        setPlain (*p, "drive_present", 1.0f);
        setPlain (*p, "delay_mix", 50.0f);
        setPlain (*p, "reverb_on", 1.0f);
        p->prepareToPlay (rate, block);
        return p;
    };
    auto poisoned = make();
    auto clean = make();

    auto input = noise (static_cast<int> (rate), 8, 0.2f);
    auto zeroed = input;
    for (int i = 1000; i < 1100; ++i)
    {
        // Even positions get NaN and odd ones infinity. The reference has zeros in the same
        // places, so the bad samples are expected to count as silence.
        input[static_cast<size_t> (i)] = i % 2 == 0 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
        zeroed[static_cast<size_t> (i)] = 0.0f;
    }
    // Then silence, and a burst whose echoes and tail both processors must play alike.
    input.resize (static_cast<size_t> (4 * rate), 0.0f);
    zeroed.resize (input.size(), 0.0f);
    const auto burst = noise (4800, 9, 0.3f);
    std::copy (burst.begin(), burst.end(), input.begin() + static_cast<long> (2 * rate));
    std::copy (burst.begin(), burst.end(), zeroed.begin() + static_cast<long> (2 * rate));

    const auto out = run (*poisoned, input);
    const auto reference = run (*clean, zeroed);
    for (float s : out)
        ASSERT_TRUE (std::isfinite (s));

    const int from = static_cast<int> (2 * rate);
    // Looks 0.5 to 1 s after the burst began, long after its 100 ms are over, so the comparison
    // below is not one silence against another.
    EXPECT_GT (rms (out, from + 24000, from + 48000), 1e-3); // echoes and tail still play
    double worst = 0.0;
    // Compared from the burst on, within a small tolerance. Just after the bad samples the two may
    // still differ, but by two seconds that must have faded.
    for (size_t i = static_cast<size_t> (from); i < out.size(); ++i)
        worst = std::max (worst, static_cast<double> (std::fabs (out[i] - reference[i])));
    EXPECT_LT (worst, 1e-3);
}

TEST (EffectStages, ProcessBlockAllocatesNothingWithEveryStageRunning)
{
    if (! tonewell::test::AllocationCounter::isActive())
        GTEST_SKIP() << "allocation counting is off in this build";

    std::vector<std::unique_ptr<tw::AmpProcessor>> processors;
    auto rig = makeProcessor (tw::rigProduct());
    setPlain (*rig, "comp_present", 1.0f);
    setPlain (*rig, "drive_present", 1.0f);
    setPlain (*rig, "delay_mix", 30.0f);
    setPlain (*rig, "delay_place", 1.0f);
    processors.push_back (std::move (rig));
    auto phased = makeProcessor (phaserProduct (true));
    setPlain (*phased, "phaser_on", 1.0f);
    processors.push_back (std::move (phased));
    auto bass = makeProcessor (bassProduct());
    for (const char* id : { "comp_present", "chorus", "octave", "filter" })
        setPlain (*bass, id, 0.7f);
    setPlain (*bass, "delay_mix", 30.0f);
    processors.push_back (std::move (bass));

    juce::MidiBuffer midi;
    for (auto& p : processors)
    {
        // Prepared for 256 samples but then given 700 and 33 as well, since a block larger than
        // announced must not make the processor grow a buffer on the audio thread. The counts 1
        // and 0 do the same for missing channels.
        p->prepareToPlay (rate, 256);
        for (int channels : { 2, 1, 0 })
            for (int n : { 256, 700, 33 })
            {
                juce::AudioBuffer<float> buffer (channels, n);
                const auto input = noise (n, static_cast<unsigned> (n));
                for (int ch = 0; ch < channels; ++ch)
                    buffer.copyFrom (ch, 0, input.data(), n);

                // Switching stages mid-stream must not allocate either.
                if (p->getParameterTree().getParameter ("drive_on") != nullptr)
                    setPlain (*p, "drive_on", n == 700 ? 0.0f : 1.0f);
                // The counter is made after the buffer, the noise and the parameter change, all of
                // which may allocate, and is read right after processBlock, so the figure covers
                // the audio call alone.
                tonewell::test::AllocationCounter counter;
                p->processBlock (buffer, midi);
                EXPECT_EQ (counter.allocations(), 0u) << p->getName() << " " << channels << " x " << n;
            }
    }
}
