// The front of the chain heard through the whole processor: the input cut, the noise gate,
// the amp stage with its latency alignment and crossfade, and the amp EQ with its taps.
#include "chain/CutPair.h"
#include "chain/DryScratch.h"
#include "chain/EqCascade.h"
#include "processor/AmpProcessor.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace tw = tonewell;

namespace
{
constexpr double rate = 48000.0;
constexpr double twoPi = 6.283185307179586;
constexpr float floorGain = 3.1622776e-5f; // the gate's -90 dB floor

using Settings = std::vector<std::pair<const char*, float>>;

void setPlain (tw::AmpProcessor& p, const char* id, float value)
{
    if (auto* parameter = p.getParameterTree().getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// A processor at 48 kHz with the given settings. The stations behind the front stages are
// switched off so that what reaches the output is the front stages' work.
std::unique_ptr<tw::AmpProcessor> makeRig (const tw::Product& product, const Settings& settings, int block = 256)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    auto p = std::make_unique<tw::AmpProcessor> (product);
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    // The meters, the load report and the scope feed are read here with no editor open.
    p->keepDisplaysFed (true);

    for (const char* id : { "cab_on", "limiter_on", "delay_on", "reverb_on" })
        setPlain (*p, id, 0.0f);
    setPlain (*p, "stereo_mode", 0.0f);
    for (const auto& [id, value] : settings)
        setPlain (*p, id, value);

    p->setRateAndBufferSizeDetails (rate, block);
    p->prepareToPlay (rate, block);
    return p;
}

// Runs samples [start, start + length) of the buffer through the processor in place, in
// host blocks of the given size.
void run (tw::AmpProcessor& p, juce::AudioBuffer<float>& buffer, int start, int length, int hostBlock = 256)
{
    juce::MidiBuffer midi;
    for (int offset = start; offset < start + length; offset += hostBlock)
    {
        const int n = juce::jmin (hostBlock, start + length - offset);
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), offset, n);
        p.processBlock (piece, midi);
    }
}

void runAll (tw::AmpProcessor& p, juce::AudioBuffer<float>& buffer, int hostBlock = 256)
{
    run (p, buffer, 0, buffer.getNumSamples(), hostBlock);
}

// A sine on both channels whose amplitude steps between segments of {samples, amplitude}.
juce::AudioBuffer<float> tone (double hz, std::initializer_list<std::pair<int, float>> segments)
{
    int total = 0;
    for (const auto& s : segments)
        total += s.first;
    juce::AudioBuffer<float> b (2, total);
    int i = 0;
    for (const auto& [length, amplitude] : segments)
        for (int k = 0; k < length; ++k, ++i)
        {
            const auto x = static_cast<float> (amplitude * std::sin (twoPi * hz * i / rate));
            b.setSample (0, i, x);
            b.setSample (1, i, x);
        }
    return b;
}

juce::AudioBuffer<float> noise (int samples, unsigned seed, float amplitude = 0.5f)
{
    juce::AudioBuffer<float> b (2, samples);
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> d (-amplitude, amplitude);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample (ch, i, d (rng));
    return b;
}

double rms (const juce::AudioBuffer<float>& b, int channel, int start, int length)
{
    double sum = 0.0;
    for (int i = start; i < start + length; ++i)
        sum += static_cast<double> (b.getSample (channel, i)) * b.getSample (channel, i);
    return std::sqrt (sum / length);
}

float peak (const juce::AudioBuffer<float>& b, int channel, int start, int length)
{
    float p = 0.0f;
    for (int i = start; i < start + length; ++i)
        p = std::max (p, std::abs (b.getSample (channel, i)));
    return p;
}

float largestStep (const juce::AudioBuffer<float>& b, int channel, int start, int length)
{
    float s = 0.0f;
    for (int i = start + 1; i < start + length; ++i)
        s = std::max (s, std::abs (b.getSample (channel, i) - b.getSample (channel, i - 1)));
    return s;
}

// The input as the rumble cut leaves it, delayed by `latency` samples: what a chain with
// every other stage at rest puts out.
juce::AudioBuffer<float> rumbleCutOf (const juce::AudioBuffer<float>& input, int channels, int latency,
                                      tw::dsp::CutPair::Settings settings = { true, 50.0, false, 4500.0 })
{
    juce::AudioBuffer<float> cut (input);
    tw::dsp::CutPair filter;
    filter.prepare (rate);
    filter.process (cut.getArrayOfWritePointers(), channels, cut.getNumSamples(), settings);

    juce::AudioBuffer<float> out (input.getNumChannels(), input.getNumSamples());
    out.clear();
    for (int ch = 0; ch < out.getNumChannels(); ++ch)
        for (int i = latency; i < out.getNumSamples(); ++i)
            out.setSample (ch, i, cut.getSample (ch, i - latency));
    return out;
}

// Shifts a processed buffer back by the processor's reported latency (the limiter's look-ahead
// stays in the path even while the limiter is off), so output sample i lines up with input
// sample i. The last `latency` samples become 0.
void alignToInput (const tw::AmpProcessor& p, juce::AudioBuffer<float>& b)
{
    const int latency = p.getLatencySamples();
    const int n = b.getNumSamples();
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < n; ++i)
            b.setSample (ch, i, i + latency < n ? b.getSample (ch, i + latency) : 0.0f);
}

// The gate gain per sample, recovered from a gated output and its ungated twin; -1 where
// the twin is too quiet to tell.
std::vector<float> gainsFrom (const juce::AudioBuffer<float>& gated, const juce::AudioBuffer<float>& open)
{
    std::vector<float> g (static_cast<size_t> (gated.getNumSamples()), -1.0f);
    for (int i = 0; i < gated.getNumSamples(); ++i)
        if (std::abs (open.getSample (0, i)) > 2.0e-4f)
            g[static_cast<size_t> (i)] = gated.getSample (0, i) / open.getSample (0, i);
    return g;
}

// A bass product whose layout adds the bass cut parameters.
void addBassCutParameters (const tw::Product&, juce::AudioProcessorValueTreeState::ParameterLayout& layout)
{
    using Range = juce::NormalisableRange<float>;
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "bass_hpf", 1 }, "Bass HPF",
                                                              juce::StringArray { "5 Str", "4 Str" }, 1));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "bass_hpf_hz_4", 1 }, "HPF 4",
                                                             Range (10.0f, 120.0f, 0.1f), 32.0f));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "bass_hpf_hz_5", 1 }, "HPF 5",
                                                             Range (10.0f, 120.0f, 0.1f), 22.0f));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "bass_hpf_on", 1 }, "HPF On", true));
}

tw::Product bassRecord (bool withCutParameters)
{
    tw::Product p = tw::rigProduct();
    p.name = withCutParameters ? "Test Bass Cut" : "Test Bass";
    p.isBass = 1;
    p.extendLayout = withCutParameters ? addBassCutParameters : nullptr;
    return p;
}
} // namespace

//==============================================================================
TEST (FrontStages, GateOpensAndClosesAtItsThresholdsWithHysteresis)
{
    // Threshold -50 dB, hysteresis 6 dB: opens above about 0.00316, closes below 0.00158.
    struct Case
    {
        float level;
        bool openedFirst;
        bool openAfter;
    };
    const Case cases[] = {
        { 0.0045f, false, true },  // above the opening level
        { 0.0025f, false, false }, // between the levels: a closed gate stays closed
        { 0.0025f, true, true },   // ... and an open one stays open
        { 0.0012f, true, false },  // below the closing level
    };
    for (const auto& c : cases)
    {
        auto p = makeRig (tw::rigProduct(), { { "gate_on", 1.0f }, { "gate_threshold", -50.0f } });
        auto input = tone (1000.0, { { c.openedFirst ? 9600 : 0, 0.3f }, { 28800, c.level } });
        runAll (*p, input);
        const float gainDb = p->meters.gateGainDb.load();
        if (c.openAfter)
            EXPECT_GT (gainDb, -0.01f) << c.level << " " << c.openedFirst;
        else
            EXPECT_LT (gainDb, -89.0f) << c.level << " " << c.openedFirst;
    }
}

TEST (FrontStages, GateHoldsClosesAtItsDecayRateAndNeverJumps)
{
    struct Case
    {
        float decay;
        bool changedWhileRunning; // through the processor's timer instead of at prepare
        float closeMs;
    };
    const Case cases[] = { { 0.0f, false, 100.0f }, { 1.0f, false, 35.0f }, { 1.0f, true, 35.0f } };

    // Quiet hum under the threshold, a loud burst, quiet again, and a second burst. The
    // amplitude changes on zero crossings of the 1 kHz tone.
    const int burstStart = 9600, burstEnd = 24000, secondBurst = 52800;
    for (const auto& c : cases)
    {
        Settings settings = { { "gate_on", 1.0f }, { "gate_decay", c.changedWhileRunning ? 0.0f : c.decay } };
        auto gated = makeRig (tw::rigProduct(), settings);
        auto open = makeRig (tw::rigProduct(), { { "gate_on", 0.0f } });
        if (c.changedWhileRunning)
        {
            setPlain (*gated, "gate_decay", c.decay);
            gated->timerCallback(); // a tick, however late the real timer would fire
        }

        auto a = tone (1000.0, { { burstStart, 0.001f }, { burstEnd - burstStart, 0.3f }, { secondBurst - burstEnd, 0.001f }, { 4800, 0.3f } });
        auto b = a;
        runAll (*gated, a);
        runAll (*open, b);
        alignToInput (*gated, a);
        alignToInput (*open, b);
        const auto g = gainsFrom (a, b);

        const float openStep = (1.0f - floorGain) / 14.4f;
        const float closeFactor = std::pow (floorGain, 1.0f / (c.closeMs * 48.0f));
        int lastKnown = -1;
        int closingFrom = -1, closedAt = -1;
        for (int i = 0; i < static_cast<int> (g.size()); ++i)
        {
            const float gi = g[static_cast<size_t> (i)];
            if (gi < 0.0f)
                continue;
            if (lastKnown >= 0)
            {
                // Opening never faster than the 0.3 ms ramp, closing never faster than the
                // decay. Near the floor the gate's own float rounding blurs the gain by 1e-7.
                const float before = g[static_cast<size_t> (lastKnown)];
                const int steps = i - lastKnown;
                ASSERT_LE (gi - before, openStep * steps + 1e-5f) << "at " << i;
                ASSERT_GE (gi, before * std::pow (closeFactor, static_cast<float> (steps)) - 2.0e-7f) << "at " << i << " decay " << c.decay;
            }
            lastKnown = i;

            if (i > burstStart + 48 && i < burstEnd)
            {
                ASSERT_FLOAT_EQ (gi, 1.0f) << "open during the burst at " << i;
            }
            if (i > burstEnd && closingFrom < 0 && gi < 0.999f)
                closingFrom = i;
            if (closingFrom >= 0 && closedAt < 0 && gi < floorGain * 1.05f)
                closedAt = i;
            if (i > secondBurst + 48)
            {
                ASSERT_FLOAT_EQ (gi, 1.0f) << "reopened at " << i;
            }
        }

        ASSERT_GT (closingFrom, 0);
        ASSERT_GT (closedAt, 0);
        EXPECT_GE (closingFrom - burstEnd, 1920) << "the 40 ms hold";
        EXPECT_NEAR (closedAt - closingFrom, c.closeMs * 48.0f, c.closeMs * 48.0f * 0.02f + 48.0f) << c.decay;
        EXPECT_LT (peak (a, 0, secondBurst - 4800, 4800), 1.0e-7f) << "closed to the floor";
    }
}

TEST (FrontStages, GateSwitchedOffFadesItsGainsToOneWithin25Ms)
{
    auto gated = makeRig (tw::rigProduct(), { { "gate_on", 1.0f } });
    auto open = makeRig (tw::rigProduct(), { { "gate_on", 0.0f } });
    auto a = tone (1000.0, { { 14400, 0.001f } });
    auto b = a;

    // Closed on quiet hum, then switched off.
    run (*gated, a, 0, 9600);
    run (*open, b, 0, 9600);
    EXPECT_LT (gated->meters.gateGainDb.load(), -89.0f);
    setPlain (*gated, "gate_on", 0.0f);
    run (*gated, a, 9600, 4800);
    run (*open, b, 9600, 4800);
    alignToInput (*gated, a);
    alignToInput (*open, b);

    const auto g = gainsFrom (a, b);
    float before = floorGain;
    int beforeAt = 9599;
    for (int i = 9600; i < 14400 - gated->getLatencySamples(); ++i)
    {
        const float gi = g[static_cast<size_t> (i)];
        if (gi < 0.0f)
            continue;
        ASSERT_GE (gi, before) << "rises steadily at " << i;
        ASSERT_LE (gi - before, static_cast<float> (i - beforeAt) / 1200.0f + 1e-5f) << "no jump at " << i;
        beforeAt = i;
        if (i >= 9600 + 1202)
        {
            ASSERT_EQ (gi, 1.0f) << "fully open after 25 ms, at " << i;
        }
        before = gi;
    }
    EXPECT_EQ (gated->meters.gateGainDb.load(), 0.0f);
}

TEST (FrontStages, GatePlacementDecidesWhetherTheAmpHearsTheGatedSignal)
{
    struct Case
    {
        float position;
        bool ampInputGated;
    };
    for (const auto& c : { Case { 0.0f, true }, Case { 1.0f, false } })
    {
        auto p = makeRig (tw::rigProduct(), { { "gate_on", 1.0f }, { "gate_pos", c.position } });
        auto input = tone (1000.0, { { 24000, 0.001f } });
        runAll (*p, input);

        std::vector<float> pre (tw::dsp::AmpMonitor::ringLength), post (tw::dsp::AmpMonitor::ringLength);
        ASSERT_TRUE (p->getAmpMonitor().copyRings (pre.data(), post.data()));
        float preEnd = 0.0f;
        for (float x : pre)
            preEnd = std::max (preEnd, std::abs (x));

        if (c.ampInputGated)
            EXPECT_LT (preEnd, 1.0e-7f) << "Start: the amp hears the gated signal";
        else
            EXPECT_GT (preEnd, 0.0009f) << "End: the amp hears the ungated signal";
        EXPECT_LT (peak (input, 0, 19200, 4800), 1.0e-7f) << "the output is gated either way";
    }
}

//==============================================================================
TEST (FrontStages, AmpKeepsTheDeviceLatencyWhetherOnOffOrFading)
{
    for (bool startOn : { true, false })
    {
        auto p = makeRig (tw::rigProduct(), { { "preamp_on", startOn ? 1.0f : 0.0f } });
        const int base = p->getLatencySamples();

        // A device latency beyond the prepared block: the wire grows and the host hears it.
        p->getAmpStandIn().setLatency (512);
        p->checkBypassWire();
        ASSERT_EQ (p->getLatencySamples() - base, 512);
        const int latency = p->getLatencySamples();

        auto input = noise (48000, 3);
        const auto expected = rumbleCutOf (input, 1, latency);
        run (*p, input, 0, 24000);
        setPlain (*p, "preamp_on", startOn ? 0.0f : 1.0f);
        run (*p, input, 24000, 12000);
        setPlain (*p, "preamp_on", startOn ? 1.0f : 0.0f);
        run (*p, input, 36000, 12000);

        // A device switched back on still holds what it heard before it stopped; only its
        // fade-in differs from the delayed input.
        const int onAgain = startOn ? 36000 : 24000;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
                if (i < onAgain || i >= onAgain + 720)
                {
                    ASSERT_EQ (input.getSample (ch, i), expected.getSample (0, i)) << "start on " << startOn << " ch " << ch << " at " << i;
                }
    }
}

TEST (FrontStages, AmpSwitchCrossfadesOver15MsWithoutAClick)
{
    // The EQ makes the amp path sound different from the dry path.
    Settings eq = { { "preamp_eq_b1_db", 12.0f }, { "preamp_eq_b1_hz", 400.0f }, { "preamp_eq_hi_db", -10.0f } };
    const int switchAt = 12288, length = 24000, fade = 720;
    auto input = tone (400.0, { { length, 0.2f } });
    for (int i = 0; i < length; ++i)
        input.setSample (0, i, input.getSample (0, i) + 0.1f * static_cast<float> (std::sin (twoPi * 3100.0 * i / rate)));

    for (bool switchOff : { true, false })
    {
        auto switching = makeRig (tw::rigProduct(), eq);
        auto on = makeRig (tw::rigProduct(), eq);
        auto off = makeRig (tw::rigProduct(), eq);
        setPlain (*off, "preamp_on", 0.0f);
        off->prepareToPlay (rate, 256);
        if (! switchOff)
        {
            setPlain (*switching, "preamp_on", 0.0f);
            switching->prepareToPlay (rate, 256);
        }

        auto y = input, wet = input, dry = input;
        run (*switching, y, 0, switchAt);
        setPlain (*switching, "preamp_on", switchOff ? 0.0f : 1.0f);
        run (*switching, y, switchAt, length - switchAt);
        runAll (*on, wet);
        runAll (*off, dry);
        alignToInput (*switching, y);
        alignToInput (*on, wet);
        alignToInput (*off, dry);

        float pathGap = 0.0f;
        for (int i = switchAt; i < switchAt + fade; ++i)
            pathGap = std::max (pathGap, std::abs (wet.getSample (0, i) - dry.getSample (0, i)));
        ASSERT_GT (pathGap, 0.05f) << "the two paths differ";

        // No step larger than the signals' own plus the 15 ms fade's share of their gap.
        const float ownStep = std::max (largestStep (wet, 0, switchAt - 48, fade + 96), largestStep (dry, 0, switchAt - 48, fade + 96));
        EXPECT_LE (largestStep (y, 0, switchAt - 48, fade + 96), ownStep + pathGap / fade + 1e-6f) << "switch off " << switchOff;

        if (switchOff)
        {
            // out = (amp - dry) x mix + dry, the mix falling by 1/720 per sample.
            for (int j = 0; j <= fade; ++j)
            {
                const int i = switchAt + j;
                const float mix = std::max (0.0f, 1.0f - static_cast<float> (j) / fade);
                const float expected = (wet.getSample (0, i) - dry.getSample (0, i)) * mix + dry.getSample (0, i);
                const float within = 1.0e-5f + 0.002f * std::abs (wet.getSample (0, i) - dry.getSample (0, i));
                ASSERT_NEAR (y.getSample (0, i), expected, within) << "at " << j;
            }
            // The float steps may leave the last 1/720 for one more sample.
            for (int i = switchAt + fade + 1; i < length - switching->getLatencySamples(); ++i)
                ASSERT_EQ (y.getSample (0, i), dry.getSample (0, i)) << "after the fade, at " << i - switchAt;
        }
        else
        {
            EXPECT_GT (switching->meters.ampLevelDb.load(), -90.0f);
        }
    }
}

TEST (FrontStages, BypassWireShortfallIsReportedOnceAndThenCaughtUp)
{
    auto p = makeRig (tw::rigProduct(), { { "preamp_on", 0.0f } });
    const int base = p->getLatencySamples();
    auto input = noise (2048, 5);

    // A latency change the wire has not been grown for yet.
    p->getAmpStandIn().setLatency (1000);
    run (*p, input, 0, 512);

    testing::internal::CaptureStderr();
    p->checkBypassWire();
    const std::string first = testing::internal::GetCapturedStderr();
    const std::string start = "Tonewell: bypass wire 0 was asked for more delay than it carried, at 48000";
    const std::string end = " Hz. It was asked for 1000 and now carries 256 \xe2\x80\x94 it has NOT caught up, so the shortfall is standing.\n";
    EXPECT_EQ (first.rfind (start, 0), 0u) << first;
    ASSERT_GE (first.size(), end.size()) << first;
    EXPECT_EQ (first.substr (first.size() - end.size()), end) << first;

    run (*p, input, 512, 1536);
    testing::internal::CaptureStderr();
    p->checkBypassWire();
    EXPECT_EQ (testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ (p->getLatencySamples() - base, 1000);
}

//==============================================================================
TEST (FrontStages, EqBandsAreHeardAtTheOutput)
{
    struct Case
    {
        Settings settings;
        double hz;
        double expectedDb;
        double toleranceDb;
    };
    const Case cases[] = {
        { { { "preamp_eq_b1_db", 12.0f }, { "preamp_eq_b1_hz", 400.0f } }, 400.0, 12.0, 0.2 },
        { { { "preamp_eq_b1_db", 12.0f }, { "preamp_eq_b1_hz", 400.0f } }, 8000.0, 0.0, 0.5 },
        { { { "preamp_eq_b2_db", -9.0f }, { "preamp_eq_b2_hz", 2500.0f } }, 2500.0, -9.0, 0.2 },
        { { { "preamp_eq_b3_on", 1.0f }, { "preamp_eq_b3_db", 6.0f }, { "preamp_eq_b3_hz", 3000.0f } }, 3000.0, 6.0, 0.2 },
        { { { "preamp_eq_b3_on", 0.0f }, { "preamp_eq_b3_db", 6.0f }, { "preamp_eq_b3_hz", 3000.0f } }, 3000.0, 0.0, 0.01 },
        { { { "preamp_eq_hi_db", 10.0f }, { "preamp_eq_hi_hz", 6000.0f } }, 18000.0, 10.0, 1.5 },
        { { { "preamp_eq_lo_db", -12.0f }, { "preamp_eq_lo_hz", 100.0f } }, 25.0, -12.0, 1.5 },
        { { { "preamp_eq_hpf_on", 1.0f }, { "preamp_eq_hpf_hz", 1000.0f }, { "preamp_eq_hpf_slope", 3.0f } }, 250.0, -48.0, 2.0 },
        { { { "preamp_eq_lpf_on", 1.0f }, { "preamp_eq_lpf_hz", 2000.0f }, { "preamp_eq_lpf_slope", 1.0f } }, 8000.0, -24.0, 2.0 },
    };
    for (const auto& c : cases)
    {
        auto shaped = makeRig (tw::rigProduct(), c.settings);
        auto flat = makeRig (tw::rigProduct(), {});
        auto a = tone (c.hz, { { 24000, 0.25f } });
        auto b = a;
        runAll (*shaped, a);
        runAll (*flat, b);
        const double db = 20.0 * std::log10 (rms (a, 0, 14400, 9600) / rms (b, 0, 14400, 9600));
        EXPECT_NEAR (db, c.expectedDb, c.toleranceDb) << c.settings.begin()->first << " at " << c.hz << " Hz";
    }
}

TEST (FrontStages, FlatEqPassesBitExactAndReturnsToItAfterAMove)
{
    auto p = makeRig (tw::rigProduct(),
                      { { "stereo_mode", 1.0f },
                        { "preamp_eq_b1_hz", 1234.5f },
                        { "preamp_eq_b2_q", 3.3f },
                        { "preamp_eq_hi_hz", 7000.0f },
                        { "preamp_eq_lo_hz", 333.0f },
                        { "preamp_eq_hpf_slope", 4.0f } });
    auto input = noise (24000, 11);
    const auto expected = rumbleCutOf (input, 2, 0);

    run (*p, input, 0, 8192);
    setPlain (*p, "preamp_eq_b1_db", 6.0f);
    run (*p, input, 8192, 8192);
    setPlain (*p, "preamp_eq_b1_db", 0.0f);
    run (*p, input, 16384, 24000 - 16384);
    alignToInput (*p, input);

    // A band switched off fades out (the EQ's fade), then the signal is flat again, exactly.
    const int fadedOut = 16384 + static_cast<int> (tw::dsp::EqCascade::fadeSeconds * rate);
    for (int ch = 0; ch < 2; ++ch)
    {
        for (int i = 0; i < 8192; ++i)
            ASSERT_EQ (input.getSample (ch, i), expected.getSample (ch, i)) << ch << " " << i;
        EXPECT_GT (std::abs (rms (input, ch, 8192, 8192) - rms (expected, ch, 8192, 8192)), 0.01) << "the move is heard";
        for (int i = fadedOut; i < 24000 - p->getLatencySamples(); ++i)
            ASSERT_EQ (input.getSample (ch, i), expected.getSample (ch, i)) << ch << " " << i;
    }
}

//==============================================================================
TEST (FrontStages, MetersAndTapsPublish)
{
    auto p = makeRig (tw::rigProduct(), { { "gate_on", 1.0f }, { "gate_threshold", -30.0f } });

    // A 10 Hz rumble above the threshold that the input cut and the detector's DC cut keep
    // from opening the gate: cutting while playing.
    auto rumble = tone (10.0, { { 24000, 0.1f } });
    runAll (*p, rumble);
    EXPECT_TRUE (p->meters.gateCutWhilePlaying.exchange (false));
    EXPECT_LT (p->meters.gateGainDb.load(), -89.0f);

    // A note that opens it.
    auto note = tone (1000.0, { { 24000, 0.5f } });
    setPlain (*p, "preamp_eq_b1_db", 12.0f);
    setPlain (*p, "preamp_eq_b1_hz", 1000.0f);
    runAll (*p, note);
    EXPECT_FALSE (p->meters.gateCutWhilePlaying.load());
    EXPECT_EQ (p->meters.gateGainDb.load(), 0.0f);
    EXPECT_NEAR (p->meters.ampLevelDb.load(), 20.0f * std::log10 (0.5f * 3.981f), 0.2f);

    // The taps hold the newest 2^order samples before and after the EQ.
    std::vector<float> pre (tw::AmpProcessor::SpectrumTap::capacity), post (tw::AmpProcessor::SpectrumTap::capacity);
    tw::AmpProcessor::SpectrumTap::SnapshotInfo preInfo, postInfo;
    p->getPreEqTap().takeSnapshot (pre.data(), static_cast<int> (pre.size()), preInfo);
    p->getPostEqTap().takeSnapshot (post.data(), static_cast<int> (post.size()), postInfo);
    run (*p, note, 0, 4096); // fresh snapshots of the steady note
    ASSERT_TRUE (p->getPreEqTap().takeSnapshot (pre.data(), static_cast<int> (pre.size()), preInfo));
    ASSERT_TRUE (p->getPostEqTap().takeSnapshot (post.data(), static_cast<int> (post.size()), postInfo));
    EXPECT_EQ (preInfo.size, 2048);
    EXPECT_EQ (postInfo.order, 11);
    double preSum = 0.0, postSum = 0.0;
    for (int i = 0; i < 2048; ++i)
    {
        preSum += pre[static_cast<size_t> (i)] * pre[static_cast<size_t> (i)];
        postSum += post[static_cast<size_t> (i)] * post[static_cast<size_t> (i)];
    }
    EXPECT_NEAR (10.0 * std::log10 (postSum / preSum), 12.0, 0.3);

    p->spectrumOrder.store (12);
    run (*p, note, 0, 256);
    ASSERT_TRUE (p->getPostEqTap().takeSnapshot (post.data(), static_cast<int> (post.size()), postInfo));
    EXPECT_EQ (postInfo.size, 4096) << "an order change snapshots at once";

    // The device scope's monitor filled its history; with the amp off the meter rests.
    EXPECT_GT (p->getAmpMonitor().bucketsDone(), 200);
    EXPECT_EQ (p->getAmpOffsetShown(), 1.0f);
    setPlain (*p, "preamp_on", 0.0f);
    run (*p, note, 0, 4096);
    EXPECT_EQ (p->meters.ampLevelDb.load(), -90.0f);
}

TEST (FrontStages, NothingAllocatesWhileEveryFrontStageWorks)
{
    auto p = makeRig (tw::rigProduct(),
                      { { "stereo_mode", 1.0f },
                        { "gate_on", 1.0f },
                        { "gate_pos", 0.0f },
                        { "preamp_eq_b1_db", 6.0f },
                        { "preamp_eq_hpf_on", 1.0f },
                        { "preamp_eq_lpf_on", 1.0f } },
                      512);
    p->getAmpStandIn().setLatency (700);
    p->checkBypassWire();

    juce::MidiBuffer midi;
    int call = 0;
    for (int n : { 1, 17, 512, 513, 1300, 4096, 256, 256, 256, 256 })
    {
        setPlain (*p, "preamp_on", (call++ % 3) == 1 ? 0.0f : 1.0f); // crossfades back and forth
        setPlain (*p, "preamp_eq_b2_db", static_cast<float> (call));  // a redesign per block
        auto buffer = noise (n, static_cast<unsigned> (n));

        tonewell::test::AllocationCounter counter;
        p->processBlock (buffer, midi);
        if (tonewell::test::AllocationCounter::isActive())
        {
            EXPECT_EQ (counter.allocations(), 0u) << n;
        }
    }
}

//==============================================================================
TEST (FrontStages, InputCutFollowsTheProductAndTheBassCutParameters)
{
    struct Case
    {
        bool bass;
        bool cutParameters;
        Settings settings;
        tw::dsp::CutPair::Settings expected;
    };
    const Case cases[] = {
        // A bass cut sits at a third of the string set's low-cut frequency, on channel 0.
        { true, true, { { "bass_hpf", 1.0f }, { "bass_hpf_hz_4", 90.0f } }, { true, 30.0, false, 4500.0 } },
        { true, true, { { "bass_hpf", 0.0f }, { "bass_hpf_hz_5", 60.0f } }, { true, 20.0, false, 4500.0 } },
        { true, true, { { "bass_hpf_on", 0.0f } }, { false, 22.0, false, 4500.0 } },
        // Without the bass cut parameters, and on guitar, the fixed rumble cut.
        { true, false, {}, { true, 50.0, false, 4500.0 } },
        { false, false, {}, { true, 50.0, false, 4500.0 } },
    };
    for (const auto& c : cases)
    {
        const auto record = c.bass ? bassRecord (c.cutParameters) : tw::rigProduct();
        auto p = makeRig (record, c.settings);
        // The bass EQ has no cut filters: these change nothing there.
        if (c.bass)
        {
            setPlain (*p, "preamp_eq_hpf_on", 1.0f);
            setPlain (*p, "preamp_eq_hpf_hz", 1000.0f);
        }

        auto input = noise (12000, 21);
        auto expected = rumbleCutOf (input, 1, 0, c.expected);
        if (c.bass && c.cutParameters)
        {
            // The same cut again after the amp EQ.
            tw::dsp::CutPair afterEq;
            afterEq.prepare (rate);
            afterEq.process (expected.getArrayOfWritePointers(), 1, expected.getNumSamples(), c.expected);
            // The bass output cut after the cabinet sits at the full low-cut frequency.
            tw::dsp::CutPair outputCut;
            outputCut.prepare (rate);
            const tw::dsp::CutPair::Settings full { c.expected.highOn, c.expected.highHz * 3.0, false, 20000.0 };
            outputCut.process (expected.getArrayOfWritePointers(), 1, expected.getNumSamples(), full);
        }
        runAll (*p, input);
        alignToInput (*p, input);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < input.getNumSamples() - p->getLatencySamples(); ++i)
                ASSERT_EQ (input.getSample (ch, i), expected.getSample (0, i))
                    << "bass " << c.bass << " parameters " << c.cutParameters << " ch " << ch << " at " << i;
    }
}

TEST (FrontStages, BassEqClampsItsFirstBand)
{
    // A bass product's first band reaches no lower than 200 Hz.
    auto bass = makeRig (bassRecord (true), { { "preamp_eq_b1_db", 12.0f }, { "preamp_eq_b1_hz", 100.0f }, { "bass_hpf_on", 0.0f } });
    auto flat = makeRig (bassRecord (true), { { "bass_hpf_on", 0.0f } });
    auto a = tone (200.0, { { 24000, 0.1f } });
    auto b = a;
    runAll (*bass, a);
    runAll (*flat, b);
    EXPECT_NEAR (20.0 * std::log10 (rms (a, 0, 14400, 9600) / rms (b, 0, 14400, 9600)), 12.0, 0.2);
}

//==============================================================================
TEST (DryScratch, HoldsWhatItWasSizedForAndKeepsItsBuffersAcrossEqualPrepares)
{
    tw::DryScratch scratch;
    EXPECT_FALSE (scratch.holds (1, 1));
    EXPECT_TRUE (scratch.holds (0, 0));

    scratch.prepare (2, 256);
    EXPECT_TRUE (scratch.holds (2, 256));
    EXPECT_TRUE (scratch.holds (1, 10));
    EXPECT_FALSE (scratch.holds (3, 1));
    EXPECT_FALSE (scratch.holds (2, 257));

    float* first = scratch.channel (0);
    float* second = scratch.channel (1);
    ASSERT_NE (first, nullptr);
    EXPECT_GE (second - first, 256);
    first[255] = 0.5f;
    second[255] = -0.5f;

    scratch.prepare (2, 256);
    EXPECT_EQ (scratch.channel (0), first);
    EXPECT_EQ (scratch.channels()[1][255], -0.5f);

    scratch.prepare (4, 128);
    EXPECT_EQ (scratch.channelCapacity(), 4);
    EXPECT_EQ (scratch.sampleCapacity(), 128);
    EXPECT_TRUE (scratch.holds (4, 128));
}
