// A capture file played by the amp stage, and the tuner driven by the processor's timer.
#include "devices/NamDevice.h"
#include "processor/AmpProcessor.h"

#include "AllocationCounter.h"
#include "RigProcessorFixture.h"
#include "RigProcessorRun.h"
#include "CheckoutPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace tw = tonewell;

namespace
{
using tonewell::test::ampOnlyRig;
using tonewell::test::setPlain;

constexpr double twoPi = 6.283185307179586;

juce::File fixture (const char* name)
{
    return juce::File (tonewell::test::namFixturesDir()).getChildFile ("models").getChildFile (name);
}

// Pumps the message loop until every capture load was handed over or refused.
void waitForLoads (tw::AmpProcessor& p)
{
    for (int i = 0; i < 500 && p.capturesPending() > 0; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    // ASSERT leaves only this helper: after about five seconds of waiting the failure is recorded,
    // but the calling test carries on.
    ASSERT_EQ (p.capturesPending(), 0);
}

// Equal arguments give the same samples within one run, which lets tests compare the outputs of
// two processors or two passes.
std::vector<float> noise (int n, unsigned seed, float level = 0.1f)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> d (-level, level);
    std::vector<float> x (static_cast<size_t> (n));
    for (auto& v : x)
        v = d (random);
    return x;
}

// Runs a mono signal through the processor (both channels fed), ticking the timer between
// blocks so that waiting captures start; returns the left output.
std::vector<float> play (tw::AmpProcessor& p, const std::vector<float>& input)
{
    return tw::test::play (p, input, [&] (int) { p.timerCallback(); });
}

// The lag at which the output best matches the input.
int bestLag (const std::vector<float>& in, const std::vector<float>& out, int maxLag)
{
    // Plain correlation: each lag sums out[i] * in[i - lag]. With in = {1, 0, 0} and out = {0, 0,
    // 1}, lags 0 and 1 sum to 0 and lag 2 sums to 1, so 2 is returned. The strict comparison lets
    // the smallest lag win a tie, so a silent output gives 0. The input must be at least as long
    // as the output, since lag 0 reads in at every index of out.
    int best = -1;
    double bestSum = -1e300;
    for (int lag = 0; lag <= maxLag; ++lag)
    {
        double sum = 0.0;
        for (size_t i = static_cast<size_t> (lag); i < out.size(); ++i)
            sum += static_cast<double> (out[i]) * in[i - static_cast<size_t> (lag)];
        if (sum > bestSum)
        {
            bestSum = sum;
            best = lag;
        }
    }
    return best;
}

// Needs from below a.size(), or the mean divides by zero, and b at least as long as a. With a =
// {9, 1, 1}, b = {0, 1, 3} and from = 1, the 9 is skipped and the result is sqrt (4 / 2), about
// 1.41.
double rmsDifference (const std::vector<float>& a, const std::vector<float>& b, size_t from)
{
    double sum = 0.0;
    for (size_t i = from; i < a.size(); ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt (sum / static_cast<double> (a.size() - from));
}

// Checked apart from largestStep, because std::max there keeps its first argument when the second
// is NaN and so would pass over a broken sample.
bool allFinite (const std::vector<float>& x)
{
    return std::all_of (x.begin(), x.end(), [] (float v) { return std::isfinite (v); });
}

// Looks at samples from up to but not including to. Starting at 1 or later keeps x[i - 1] inside
// the vector; an empty range gives 0.
float largestStep (const std::vector<float>& x, size_t from, size_t to)
{
    float step = 0.0f;
    for (size_t i = std::max<size_t> (from, 1); i < to; ++i)
        step = std::max (step, std::abs (x[i] - x[i - 1]));
    return step;
}
} // namespace

//==============================================================================
TEST (CaptureLoad, LoadedCaptureIsHeardAtTheReportedLatency)
{
    for (double rate : { 44100.0, 48000.0 })
    {
        for (const char* model : { "wavenet.nam", "lstm.nam" })
        {
            SCOPED_TRACE (std::string (model) + " at " + std::to_string (rate));
            auto p = ampOnlyRig (tw::rigProduct(), rate, 256);
            const int withoutCapture = p->getLatencySamples();
            const auto input = noise (static_cast<int> (rate), 7);
            const auto dry = play (*p, input);

            p->loadCapture (fixture (model));
            waitForLoads (*p);
            EXPECT_EQ (p->getCaptureStatus(), "");

            // The device's own fixed latency joins what the host is told.
            tw::dsp::NamDevice reference;
            reference.prepare (rate, 256, 2);
            // The reference device holds no capture, so the expected latency is the same for both
            // models and depends only on how the device was prepared.
            const int latency = p->getLatencySamples();
            EXPECT_EQ (latency, withoutCapture + reference.latencySamples());

            const auto wet = play (*p, input);
            EXPECT_TRUE (allFinite (wet));
            // Only the second half is compared: play ticks the timer between blocks, so a waiting
            // capture may start some way into the run.
            EXPECT_GT (rmsDifference (wet, dry, input.size() / 2), 0.01);

            // Switched off, the amp stage passes the input at exactly the reported latency.
            setPlain (*p, "preamp_on", 0.0f);
            // This pass is thrown away so that the changeover to bypass is over before the
            // measured one. Bypassed output is a delayed copy of the input, so the correlation
            // peaks at the delay; lags above 400 are not searched.
            play (*p, input);
            const auto bypassed = play (*p, input);
            EXPECT_EQ (bestLag (input, bypassed, 400), latency);
        }
    }
}

TEST (CaptureLoad, RefusedFileKeepsThePlayingCaptureAndSaysWhy)
{
    const auto tmp = juce::File::createTempFile ("capture");
    const auto notACapture = tmp.withFileExtension ("nam");
    notACapture.replaceWithText ("this is not a capture");
    juce::MemoryBlock whole;
    // Without the fixture's bytes the truncated case would shrink to an empty file, so the test
    // stops here.
    ASSERT_TRUE (fixture ("wavenet.nam").loadFileAsData (whole));
    const auto truncated = tmp.getSiblingFile (tmp.getFileNameWithoutExtension() + "-cut.nam");
    truncated.replaceWithData (whole.getData(), whole.getSize() / 2);
    // Never created, so this case covers a path with nothing behind it.
    const auto missing = tmp.getSiblingFile ("no-such-capture.nam");

    const auto input = noise (48000, 3);
    // Both this processor and each one below play the input once after loading, so their models
    // have the same history and the outputs can be compared for exact equality.
    auto reference = ampOnlyRig (tw::rigProduct(), 48000.0, 256);
    reference->loadCapture (fixture ("wavenet.nam"));
    waitForLoads (*reference);
    const auto expected = play (*reference, input);

    for (const auto& bad : { notACapture, truncated, missing })
    {
        SCOPED_TRACE (bad.getFileName().toStdString());
        auto p = ampOnlyRig (tw::rigProduct(), 48000.0, 256);
        p->loadCapture (fixture ("wavenet.nam"));
        waitForLoads (*p);
        // The good capture has already been handed over by now, so there is something to keep when
        // this load is refused.
        p->loadCapture (bad);
        waitForLoads (*p);

        const auto status = p->getCaptureStatus();
        EXPECT_TRUE (status.contains (bad.getFileName())) << status;
        EXPECT_TRUE (status.contains ("was not loaded")) << status;
        EXPECT_EQ (play (*p, input), expected);

        // A good capture afterwards clears the complaint.
        p->loadCapture (fixture ("lstm.nam"));
        waitForLoads (*p);
        EXPECT_EQ (p->getCaptureStatus(), "");
    }
    notACapture.deleteFile();
    truncated.deleteFile();
    tmp.deleteFile();
}

TEST (CaptureLoad, SwitchingWhileAudioRunsIsSmoothAndAllocatesNothing)
{
    constexpr double rate = 48000.0;
    constexpr int block = 128;
    auto p = ampOnlyRig (tw::rigProduct(), rate, block);
    p->loadCapture (fixture ("wavenet.nam"));
    waitForLoads (*p);

    // A low, steady tone: any jump beyond the models' own steps is a click.
    std::vector<float> input (static_cast<size_t> (rate * 3));
    // At 48 kHz the sine's own largest step is about 0.2 * 2 pi * 82 / 48000 = 0.0021.
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = 0.2f * static_cast<float> (std::sin (twoPi * 82.0 * static_cast<double> (i) / rate));

    std::vector<float> out (input.size());
    juce::MidiBuffer midi;
    // Sample 48000 of 144000. Both are multiples of the block of 128 (375 and 1125 blocks), so a
    // block starts exactly here and the loop needs no shorter last block. Another rate or block
    // size must keep this true, or the second load never happens.
    const size_t switchAt = input.size() / 3;
    for (size_t start = 0; start < input.size(); start += block)
    {
        if (start == switchAt)
            p->loadCapture (fixture ("lstm.nam"));
        juce::AudioBuffer<float> buffer (2, block);
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, input.data() + start, block);
        {
            // The scope holds processBlock alone; the buffer above allocates and must stay outside
            // the count.
            tonewell::test::AllocationCounter counter;
            p->processBlock (buffer, midi);
            if (tonewell::test::AllocationCounter::isActive())
            {
                EXPECT_EQ (counter.allocations(), 0u) << start;
            }
        }
        std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + block, out.begin() + static_cast<long> (start));
        // The timer and the short message pump run between blocks, so the load finishes while
        // audio keeps going instead of being waited for.
        p->timerCallback();
        if (p->capturesPending() > 0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    EXPECT_EQ (p->capturesPending(), 0);
    EXPECT_EQ (p->getCaptureStatus(), "");
    EXPECT_TRUE (allFinite (out));

    // The windows are samples 24000 to 48000 before the switch, the last 24000 after it, and all
    // between for the changeover. With steps of 0.010 before and 0.012 after, the changeover may
    // reach 0.015, and the two must differ by more than 0.00024 to show that another model plays.
    const float before = largestStep (out, switchAt / 2, switchAt);
    const float after = largestStep (out, out.size() - switchAt / 2, out.size());
    const float during = largestStep (out, switchAt, out.size() - switchAt / 2);
    EXPECT_LE (during, 1.25f * std::max (before, after)) << before << " " << after;
    // The new capture is really heard.
    EXPECT_GT (std::abs (after - before), 0.02f * std::max (before, after));
}

//==============================================================================
namespace
{
struct BlankEditor : juce::AudioProcessorEditor
{
    // JUCE expects an editor to have a size by the time its constructor ends.
    explicit BlankEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p) { setSize (10, 10); }
};

// The caller owns the returned editor; the test below puts it in a unique_ptr.
juce::AudioProcessorEditor* makeBlankEditor (tw::ProcessorFace& p) { return new BlankEditor (p); }

// A plucked string: damped harmonic partials starting after a short silence.
std::vector<float> pluck (double rate, double hz, double seconds)
{
    std::vector<float> x (static_cast<size_t> (rate * seconds));
    const size_t start = static_cast<size_t> (0.1 * rate);
    for (size_t i = start; i < x.size(); ++i)
    {
        // Partial k starts at amplitude 0.3 / k and decays at 0.8 + 0.4 k per second: 0.3 and 1.2
        // for the first, 0.05 and 3.2 for the sixth. The six amplitudes add up to 0.735, so the
        // sum stays below full scale whatever the phases.
        const double t = static_cast<double> (i - start) / rate;
        double v = 0.0;
        for (int k = 1; k <= 6; ++k)
            v += (0.3 / k) * std::exp (-t * (0.8 + 0.4 * k)) * std::sin (twoPi * k * hz * t + 0.3 * k);
        x[i] = static_cast<float> (v);
    }
    return x;
}
} // namespace

TEST (TunerTimer, PluckedStringReadsOnTheNeedle)
{
    constexpr double rate = 48000.0;
    tw::Product product = tw::rigProduct();
    // The tuner is read only with an editor open, as the next test shows, so the product gets one
    // that draws nothing.
    product.createEditor = makeBlankEditor;
    auto p = ampOnlyRig (product, rate, 1440);
    std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditorIfNeeded());
    ASSERT_NE (p->getActiveEditor(), nullptr);

    // Seven cents above 110 Hz is about 110.446 Hz, so the needle has to show both the frequency
    // and the offset from the note.
    const double hz = 110.0 * std::pow (2.0, 7.0 / 1200.0);
    const auto signal = pluck (rate, hz, 1.2);
    juce::MidiBuffer midi;
    constexpr int tickBlock = 1440; // 30 ms of audio per timer tick
    for (size_t start = 0; start + tickBlock <= signal.size(); start += tickBlock)
    {
        juce::AudioBuffer<float> buffer (2, tickBlock);
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, signal.data() + start, tickBlock);
        p->processBlock (buffer, midi);
        p->timerCallback();
        // Keeps real time in step with the audio, 30 ms for each tick.
        std::this_thread::sleep_for (std::chrono::milliseconds (30));
    }

    const auto& needle = p->getPitchTracker();
    EXPECT_NEAR (needle.frequencyHz, hz, 0.05);
    EXPECT_NEAR (needle.cents, 7.0, 0.5);
    EXPECT_FALSE (p->tunerShowsPolyView());

    // As a host does: the processor forgets the editor before it goes.
    p->editorBeingDeleted (editor.get());
    editor.reset();
}

TEST (TunerTimer, NoEditorLeavesTheNeedleIdle)
{
    auto p = ampOnlyRig (tw::rigProduct(), 48000.0, 1440);
    const auto signal = pluck (48000.0, 110.0, 0.6);
    play (*p, signal);
    // play ticks the timer between blocks, so the timer did run; without an editor the frequency
    // must still be exactly its idle 0.
    EXPECT_EQ (p->getPitchTracker().frequencyHz, 0.0f);
}
