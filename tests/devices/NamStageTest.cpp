/*
 * Checks the model stage from the caller's side: what each call returns, the samples it leaves in
 * the buffers and the counters it exposes. A test usually prepares a stage for a host rate and
 * block size, installs a model built for the same rate and block, then processes buffers in place
 * and compares them. Linear models with known taps make the expected output computable by hand,
 * while lstm and wavenet captures cover recurrent state and the second network. Prepare comes
 * before install, and retired models depend on a later process call before they can be freed.
 */
#include "devices/NamStage.h"

#include "AllocationCounter.h"
#include "DeviceFixtures.h"
#include "QorbBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using vardo::nam::NamStage;
using namespace devices_test;
using nlohmann::json;

NamStage::PreparedPtr prepared (const json& model, double rate, int block, int channels, float levelDb = 0.0f)
{
    // Full warm-up is used so that the first processed sample already comes from a settled
    // network; the exact sample checks rely on that.
    return NamStage::prepareModel (jsonBytes (model), rate, block, levelDb, channels, NamStage::Warm::Full);
}

// Runs a mono signal through the stage in blocks and returns the output.
std::vector<float> runMono (NamStage& stage, std::vector<float> signal, int block, bool applyLevel = true)
{
    // The signal is the function's own copy and is overwritten in place, so the caller's input
    // stays intact for comparison. The last block may be shorter: 1000 samples in blocks of 128
    // make seven full blocks and one of 104.
    for (std::size_t done = 0; done < signal.size(); done += static_cast<std::size_t> (block))
    {
        const int n = static_cast<int> (std::min<std::size_t> (static_cast<std::size_t> (block), signal.size() - done));
        float* channels[] = { signal.data() + done };
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE (stage.process (channels, 1, n, applyLevel));
    }
    return signal;
}

TEST (NamStage, FreshStagePassesAudioThrough)
{
    NamStage stage;
    EXPECT_EQ (stage.latencySamples(), 0);
    EXPECT_EQ (stage.prewarmSamples(), 0);
    EXPECT_FALSE (stage.hasModel());
    const auto input = sine (440.0, 48000.0, 1000);
    // Exact equality: without a model the samples must come out bit for bit, even though this
    // stage was never prepared.
    EXPECT_EQ (runMono (stage, input, 128), input);
    EXPECT_TRUE (stage.clearModel()) << "clearing an empty stage";
    EXPECT_FALSE (stage.hasModel());
}

TEST (NamStage, RefusesBadCallsAndLeavesTheAudio)
{
    NamStage stage;
    stage.prepare (48000.0, 64, 2);
    // A single tap of 0.5 halves the signal, so buffers of ones reveal whether a call processed
    // them.
    ASSERT_TRUE (stage.install (prepared (linearModel ({ 0.5f }), 48000.0, 64, 2)));

    std::vector<float> a (64, 1.0f), b (64, 1.0f), c (64, 1.0f);
    float* three[] = { a.data(), b.data(), c.data() };
    struct Case
    {
        const char* what;
        float* const* channels;
        int count;
        int samples;
    };
    const Case cases[] = {
        { "three channels", three, 3, 64 },
        { "negative channels", three, -1, 64 },
        { "negative samples", three, 1, -1 },
        { "no buffers with work to do", nullptr, 1, 64 },
    };
    for (const Case& k : cases)
        EXPECT_FALSE (stage.process (k.channels, k.count, k.samples, true)) << k.what;
    // Still all ones: a refused call returns before writing. One that had processed first and
    // failed afterwards would leave 0.5 here.
    EXPECT_EQ (a, std::vector<float> (64, 1.0f));
    // A null buffer array is fine when there are no channels and no samples; the same null with
    // one channel and 64 samples is refused above.
    EXPECT_TRUE (stage.process (nullptr, 0, 0, true));
    EXPECT_TRUE (stage.process (three, 2, 64, true));
    EXPECT_EQ (a[10], 0.5f);

    NamStage mono;
    // No model is installed here, so the refusal comes from the prepared channel count alone.
    mono.prepare (48000.0, 64, 1);
    EXPECT_FALSE (mono.process (three, 2, 64, true)) << "more channels than prepared";

    NamStage clamped;
    clamped.prepare (44100.0, 512, 5);
    EXPECT_TRUE (clamped.process (three, 2, 64, true)) << "5 channels prepare as 2";
    EXPECT_FALSE (clamped.process (three, 3, 64, true));
}

TEST (NamStage, RateMatchRules)
{
    struct Case
    {
        double host, model;
        bool resample;
        int latency;
        double used;
    };
    // Latency is 32 host samples plus 32 model samples expressed at the host rate, rounded: 44100
    // gives 32 + 29.4 = 61, 96000 gives 32 + 64 = 96, and 192000 gives 32 + 128 = 160. A host
    // within a fraction of a hertz of the model rate is not resampled and has no latency. Zero,
    // negative and NaN model rates count as 48000.
    const Case cases[] = {
        { 48000.4, 48000.0, false, 0, 48000.0 }, { 44100.0, 48000.0, true, 61, 48000.0 },
        { 96000.0, 0.0, true, 96, 48000.0 },     { 48000.0, -1.0, false, 0, 48000.0 },
        { 48000.0, NAN, false, 0, 48000.0 },     { 192000.0, 48000.0, true, 160, 48000.0 },
    };
    for (const Case& c : cases)
    {
        const NamStage::RateMatch match = NamStage::rateMatch (c.host, c.model);
        EXPECT_EQ (match.resample, c.resample) << c.host;
        EXPECT_EQ (match.latency, c.latency) << c.host;
        EXPECT_EQ (match.modelRate, c.used) << c.host;
    }
    // The maximum follows the same sum even where no resampling happens: 32 + 32 = 64 at 48000,
    // although the actual latency there is 0.
    EXPECT_EQ (NamStage::maxLatencySamples (48000.0), 64);
    EXPECT_EQ (NamStage::maxLatencySamples (44100.0), 61);
    EXPECT_TRUE (NamStage::acceptsModelRate (0.0));
    EXPECT_TRUE (NamStage::acceptsModelRate (47999.5));
    EXPECT_FALSE (NamStage::acceptsModelRate (44100.0));
}

// A 48 kHz capture at any host rate: a 1 kHz sine through a linear model keeps its level
// and pitch, and comes out late by the stage's latency.
class NamStageRates : public testing::TestWithParam<double>
{
};

TEST_P (NamStageRates, SineKeepsLevelPitchAndLatency)
{
    const double rate = GetParam();
    NamStage stage;
    stage.prepare (rate, 256, 1);
    ASSERT_TRUE (stage.install (prepared (linearModel ({ 1.0f }), rate, 256, 1)));
    const int latency = NamStage::rateMatch (rate, 48000.0).latency;
    EXPECT_EQ (stage.latencySamples(), latency);

    const auto input = sine (1000.0, rate, static_cast<std::size_t> (rate));
    // Blocks of 100 do not line up with the prepared 256, so the result must not depend on block
    // boundaries.
    const auto output = runMono (stage, input, 100);
    // Whole periods of 1 kHz after the start-up.
    const auto start = static_cast<std::size_t> (rate / 10);
    // Half a second holds 500 periods at each tested rate. A partial period would leak into the
    // tone level and into the phase sums below.
    const auto count = static_cast<std::size_t> (rate / 2);
    const double inLevel = toneLevel (input.data() + start, count, 1000.0, rate);
    const double outLevel = toneLevel (output.data() + start, count, 1000.0, rate);
    EXPECT_NEAR (decibels (outLevel / inLevel), 0.0, 0.1);
    // Any distortion or aliasing would raise the RMS above the level of the 1 kHz tone alone.
    EXPECT_NEAR (decibels (outLevel / rms (output.data() + start, count)), 0.0, 0.1) << "all of it at 1 kHz";

    // The lag read from the phase at 1 kHz matches the reported latency (32 host samples
    // plus 32 model samples; the report rounds it).
    double re = 0.0, im = 0.0;
    // Correlates the output with a sine and a cosine that start at sample 0. A delay of angle d
    // makes re proportional to cos d and im to -sin d, so the negated atan2 gives d, which is then
    // converted to samples.
    for (std::size_t i = start; i < start + count; ++i)
    {
        const double phase = 2.0 * M_PI * 1000.0 * static_cast<double> (i) / rate;
        re += output[i] * std::sin (phase);
        im += output[i] * std::cos (phase);
    }
    const double lag = -std::atan2 (im, re) / (2.0 * M_PI * 1000.0) * rate;
    const double period = rate / 1000.0;
    const double expected = latency == 0 ? 0.0 : 32.0 + 32.0 * rate / 48000.0;
    // Phase gives the lag only modulo one period. At 44100 the period is 44.1 samples and the
    // expected lag 61.4, so the phase reads about 17.3 and the difference is -44.1. Adding 10.5
    // periods keeps fmod's argument positive and puts a perfect match in the middle of the range;
    // taking off half a period brings it to 0.
    const double apart = std::fmod (lag - expected + 10.5 * period, period) - 0.5 * period;
    EXPECT_NEAR (apart, 0.0, 0.05);
    EXPECT_NEAR (expected, latency, 0.5);
}

INSTANTIATE_TEST_SUITE_P (HostRates, NamStageRates, testing::Values (44100.0, 48000.0, 96000.0));

TEST (NamStage, AppliesTheModelsLevelOnRequest)
{
    struct Case
    {
        double loudness;
        float levelDb;
        float gain;
    };
    // A loudness of -10 with no extra level gives -8 dB, a factor of about 0.398. Without a
    // loudness the given level is the whole gain: 3 dB, about 1.413.
    const Case cases[] = { { -10.0, 0.0f, std::pow (10.0f, -0.4f) }, { NAN, 3.0f, std::pow (10.0f, 0.15f) } };
    for (const Case& c : cases)
    {
        NamStage stage;
        stage.prepare (48000.0, 64, 1);
        ASSERT_TRUE (stage.install (prepared (linearModel ({ 1.0f }, c.loudness), 48000.0, 64, 1, c.levelDb)));
        EXPECT_EQ (stage.modelHasLoudness(), ! std::isnan (c.loudness));
        const std::vector<float> ones (64, 1.0f);
        EXPECT_NEAR (runMono (stage, ones, 64, true)[10], c.gain, 1e-6);
        // The same stage without the level returns exactly 1, so the gain is chosen per call and
        // is not baked into the network.
        EXPECT_EQ (runMono (stage, ones, 64, false)[10], 1.0f);
    }
}

TEST (NamStage, RefusesModelsForOtherRates)
{
    std::string failure;
    json at44 = linearModel ({ 1.0f });
    at44["sample_rate"] = 44100;
    EXPECT_EQ (NamStage::prepareModel (jsonBytes (at44), 48000.0, 64, 0.0f, 1, NamStage::Warm::Full, &failure), nullptr);
    EXPECT_EQ (failure, "The capture was made for a sample rate other than 48 kHz.");

    json unstated = linearModel ({ 1.0f });
    unstated.erase ("sample_rate");
    NamStage stage;
    stage.prepare (44100.0, 64, 1);
    ASSERT_TRUE (stage.install (prepared (unstated, 44100.0, 64, 1)));
    EXPECT_EQ (stage.latencySamples(), 61) << "a model without a rate runs as 48 kHz";
    // The missing rate is still reported as missing; 48 kHz is assumed for resampling without
    // being written back.
    EXPECT_LE (stage.modelSampleRate(), 0.0);
}

TEST (NamStage, BuildsTheSecondNetworkWhenFirstNeeded)
{
    auto mono = prepared (readModel ("wavenet"), 48000.0, 64, 1);
    ASSERT_NE (mono, nullptr);
    EXPECT_EQ (NamStage::networksOf (*mono), 1);
    auto recurrent = prepared (readModel ("lstm"), 48000.0, 64, 1);
    ASSERT_NE (recurrent, nullptr);
    // A recurrent model carries both networks even when built for mono, whereas the wavenet waits
    // until a stereo stage needs the second.
    EXPECT_EQ (NamStage::networksOf (*recurrent), 2);

    NamStage stage;
    stage.prepare (48000.0, 64, 2);
    ASSERT_TRUE (stage.install (std::move (mono)));
    EXPECT_EQ (stage.liveNetworks(), 2) << "installed into a stereo stage";

    // Both channels of a stereo signal run through identical networks.
    auto left = sine (300.0, 48000.0, 512);
    auto right = left;
    float* channels[] = { left.data(), right.data() };
    // 512 samples in one call, eight times the prepared block: longer buffers must be accepted.
    ASSERT_TRUE (stage.process (channels, 2, 512, true));
    EXPECT_EQ (left, right);
}

// Going from stereo to mono, network B is fed silence until its tail is drained.
TEST (NamStage, DrainsTheUnusedNetworkExactly)
{
    // The single non-zero tap is the last of 101, so the model is a pure delay of 100 samples and
    // needs 100 samples of pre-warm.
    std::vector<float> taps (101, 0.0f);
    taps.back() = 1.0f;
    struct Case
    {
        double rate;
        std::uint64_t drain;
    };
    // tail 2048 + pre-warm 100; resampled: ceil(0.91875 × 2212) + 64.
    for (const Case& c : { Case { 48000.0, 2148 }, Case { 44100.0, 2097 } })
    {
        NamStage stage;
        stage.prepare (c.rate, 64, 2);
        ASSERT_TRUE (stage.install (prepared (linearModel (taps), c.rate, 64, 2)));
        EXPECT_EQ (stage.prewarmSamples(), 100);
        // Different sides, so that network B really plays before the layout turns mono.
        std::vector<float> left (64, 0.1f), right (64, 0.2f);
        float* channels[] = { left.data(), right.data() };
        ASSERT_TRUE (stage.process (channels, 2, 64, true));
        const std::uint64_t before = stage.drainedSamples();
        // 6400 mono samples are far more than either drain needs, so the count also proves that
        // draining stops. Neither total is a multiple of 64, so the last block must be drained in
        // part.
        for (int block = 0; block < 100; ++block)
            ASSERT_TRUE (stage.process (channels, 1, 64, true));
        EXPECT_EQ (stage.drainedSamples() - before, c.drain) << c.rate;
    }
}

// A recurrent network is flushed with a full drain (half a second) at every reset after
// it had input; an unused one is not.
TEST (NamStage, ResetFlushesRecurrentNetworks)
{
    NamStage stage;
    stage.prepare (48000.0, 64, 1);
    ASSERT_TRUE (stage.install (NamStage::prepareModel (modelBytes ("lstm"), 48000.0, 64, 0.0f, 1, NamStage::Warm::Full)));
    EXPECT_EQ (stage.liveNetworks(), 2);
    const std::uint64_t before = stage.clearedSamples();
    stage.reset();
    EXPECT_EQ (stage.clearedSamples(), before) << "no input yet";
    runMono (stage, sine (100.0, 48000.0, 256), 64);
    stage.reset();
    // 24000 samples are half a second at 48 kHz. Two networks are live, but mono input reached
    // just one; flushing both would count 48000.
    EXPECT_EQ (stage.clearedSamples() - before, 24000u) << "network A only";
    stage.reset();
    EXPECT_EQ (stage.clearedSamples() - before, 48000u) << "a recurrent network stays marked";
}

// Loudness tells which of a row of models is live.
json numbered (int i)
{
    return linearModel ({ 1.0f }, -30.0 + i);
}

// Fills the list of retired models without running audio, then shows that one block is enough to
// make room again.
TEST (NamStage, RetiredModelsWaitForTheAudioThread)
{
    NamStage stage;
    stage.prepare (48000.0, 64, 1);
    std::vector<float> x (64, 0.0f);
    float* channels[] = { x.data() };

    // Without audio, 64 live models can be replaced; the 66th install cannot happen because
    // none of the 64 retired ones may be freed before a later block has begun. It says so,
    // and the stage keeps the model it plays: a caller must not announce a model that is
    // not live, and no model may turn live later behind the caller's back.
    for (int i = 0; i <= 64; ++i)
    {
        ASSERT_TRUE (stage.install (prepared (numbered (i), 48000.0, 64, 1)));
        ASSERT_EQ (stage.modelLoudness(), -30.0 + i);
    }
    EXPECT_FALSE (stage.install (prepared (numbered (65), 48000.0, 64, 1))) << "the hand-over cannot happen yet";
    EXPECT_EQ (stage.modelLoudness(), -30.0 + 64);
    EXPECT_FALSE (stage.collectGarbage()) << "nothing freed without an audio block";
    EXPECT_EQ (stage.modelLoudness(), -30.0 + 64);

    ASSERT_TRUE (stage.process (channels, 1, 64, true));
    // False does not mean that nothing could be freed: the block above has begun, and the next
    // install finds room.
    EXPECT_FALSE (stage.collectGarbage()) << "nothing waits to be handed over";
    EXPECT_EQ (stage.modelLoudness(), -30.0 + 64) << "the refused model stays out";
    EXPECT_TRUE (stage.install (prepared (numbered (65), 48000.0, 64, 1))) << "the retired models were freed";
    EXPECT_EQ (stage.modelLoudness(), -30.0 + 65);

    EXPECT_TRUE (stage.clearModel());
    EXPECT_FALSE (stage.hasModel());
    EXPECT_EQ (stage.latencySamples(), 0);
    const auto input = sine (100.0, 48000.0, 64);
    EXPECT_EQ (runMono (stage, input, 64), input) << "cleared: passes through";
}

TEST (NamStage, BadCaptureKeepsThePlayingOne)
{
    NamStage stage;
    stage.prepare (48000.0, 64, 1);
    ASSERT_TRUE (stage.install (prepared (linearModel ({ 0.25f }), 48000.0, 64, 1)));
    const std::string junk = "RIFF....WAVEfmt ";
    EXPECT_FALSE (stage.loadModelFromMemory (junk.data(), junk.size(), 0.0f));
    auto container = containerOf (linearModel ({ 0.5f }));
    // One byte short is enough for refusal; the same kind of container left whole loads further
    // down.
    container.pop_back();
    EXPECT_FALSE (stage.loadModelFromMemory (container.data(), container.size(), 0.0f));
    // The output is still scaled by 0.25, so both failed loads left the live model in place.
    EXPECT_EQ (runMono (stage, std::vector<float> (64, 1.0f), 64)[5], 0.25f);

    const auto good = containerOf (linearModel ({ 0.5f }));
    EXPECT_TRUE (stage.loadModelFromMemory (good.data(), good.size(), 0.0f));
    EXPECT_EQ (runMono (stage, std::vector<float> (64, 1.0f), 64)[5], 0.5f);
}

TEST (NamStage, ProcessAllocatesNothing)
{
    // With an inactive counter, a count of zero would prove nothing.
    if (! tonewell::test::AllocationCounter::isActive())
        GTEST_SKIP() << "allocation counting is off in this build";
    for (const double rate : { 48000.0, 44100.0 })
    {
        NamStage stage;
        stage.prepare (rate, 128, 2);
        ASSERT_TRUE (stage.install (NamStage::prepareModel (modelBytes ("wavenet"), rate, 128, 0.0f, 2, NamStage::Warm::Full)));
        auto left = sine (200.0, rate, 1000), right = left;
        float* channels[] = { left.data(), right.data() };
        // Created after the model, stage and buffers, so that their allocations are not counted.
        tonewell::test::AllocationCounter counter;
        for (int block = 0; block < 20; ++block)
        {
            // Each round goes from stereo to mono to no channels and back, so draining of unused
            // networks is covered too. The 300-sample call exceeds the prepared 128, and the 44100
            // run adds the resampler.
            stage.process (channels, 2, 128, true);
            stage.process (channels, 1, 100, true);
            stage.process (channels, 0, 77, true);
            stage.process (channels, 1, 300, false);
        }
        EXPECT_EQ (counter.allocations(), 0u) << rate;
    }
}
} // namespace
