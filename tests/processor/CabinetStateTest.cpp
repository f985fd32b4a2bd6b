// The cabinet's state sync through the whole processor: a user response named by the
// state is heard, the shaping settings are baked into it, and a state naming a response
// nobody holds leaves the cabinet as it was.
#include "processor/AmpProcessor.h"

#include "MonoRun.h"

#include "RigWithoutDefaultCabinet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace tw = tonewell;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;
constexpr double pi = 3.14159265358979323846;

using Signal = std::vector<float>;

std::unique_ptr<tw::AmpProcessor> preparedRig (const tw::Product& product = tw::rigProduct())
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    auto p = std::make_unique<tw::AmpProcessor> (product);
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    auto setPlain = [&p] (const char* id, float value) {
        if (auto* parameter = p->getParameterTree().getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    };
    setPlain ("stereo_mode", 1.0f);
    for (const char* off : { "gate_on", "comp_on", "drive_on", "preamp_on", "delay_on", "reverb_on", "limiter_on" })
        setPlain (off, 0.0f);
    setPlain ("cab_on", 1.0f);
    p->prepareToPlay (rate, block);
    return p;
}

void setPlain (tw::AmpProcessor& p, const char* id, float value)
{
    auto* parameter = p.getParameterTree().getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

Signal run (tw::AmpProcessor& p, const Signal& input)
{
    return tw::test::runMono (p, input, block);
}

Signal decayingBurst (int n, unsigned seed)
{
    std::mt19937 rng (seed);
    std::normal_distribution<float> d (0.0f, 0.5f);
    Signal x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = d (rng) * std::exp (-5.0f * (float) i / (float) n);
    x[0] = 0.5f;
    return x;
}

juce::MemoryBlock wavBytes (const Signal& samples, double sampleRate)
{
    juce::MemoryBlock bytes;
    auto* stream = new juce::MemoryOutputStream (bytes, false);
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream, sampleRate, 1, 24, {}, 0));
    const float* channels[] = { samples.data() };
    writer->writeFromFloatArrays (channels, 1, (int) samples.size());
    writer.reset();
    return bytes;
}

// What the processor gives for an impulse at sample 100, after the ticks have handed over
// any waiting response and it has faded in.
Signal impulseResponse (tw::AmpProcessor& p, int length = 16384)
{
    for (int tick = 0; tick < 3; ++tick)
    {
        run (p, Signal (8192, 0.0f));
        p.timerCallback();
    }
    run (p, Signal (8192, 0.0f));
    Signal input ((size_t) length, 0.0f);
    input[100] = 0.5f;
    return run (p, input);
}

juce::String chooseUserIr (tw::AmpProcessor& p, const juce::MemoryBlock& bytes)
{
    const auto key = p.storeUserIr (bytes);
    auto state = p.getParameterTree().state;
    state.setProperty ("cab_ir_user", key, nullptr);
    state.setProperty ("cab_ir_name", "Mine", nullptr);
    p.timerCallback();
    return key;
}

double levelDb (const Signal& x, double hz)
{
    std::complex<double> sum;
    for (size_t i = 0; i < x.size(); ++i)
        sum += (double) x[i] * std::polar (1.0, -2.0 * pi * hz * (double) i / rate);
    return 20.0 * std::log10 (std::abs (sum) + 1e-300);
}

bool silent (const Signal& x)
{
    return std::all_of (x.begin(), x.end(), [] (float s) { return s == 0.0f; });
}

TEST (CabinetState, AUserResponseNamedByTheStateIsHeardAsIfLoadedDirectly)
{
    const auto bytes = wavBytes (decayingBurst (6000, 3), rate);
    auto chosen = preparedRig();
    chooseUserIr (*chosen, bytes);
    auto direct = preparedRig();
    direct->installIrBytes (bytes.getData(), bytes.getSize());

    const auto heard = impulseResponse (*chosen);
    const auto wanted = impulseResponse (*direct);
    const int latency = chosen->getLatencySamples();
    ASSERT_FALSE (silent (heard));
    for (int i = 0; i < 100 + latency; ++i)
        ASSERT_EQ (heard[(size_t) i], 0.0f) << i;
    EXPECT_GT (std::fabs (heard[100 + (size_t) latency]), 1e-3f);
    for (size_t i = 0; i < heard.size(); ++i)
        ASSERT_NEAR (heard[i], wanted[i], 1e-6f) << i;
}

// A transport restart or a new rate prepares again: the cabinet is heard from the very
// first block after it, whether the host prepares on the message thread or on its own,
// and before any timer tick (an offline render may never run one). It sounds as the same
// response does in a processor that was prepared at that rate and ticked.
TEST (CabinetState, APrepareAtANewRateInstallsTheSameResponseAgainAtOnce)
{
    const auto bytes = wavBytes (decayingBurst (6000, 4), rate);
    for (const bool hostThread : { false, true })
    {
        auto p = preparedRig();
        chooseUserIr (*p, bytes);
        if (hostThread)
            std::thread ([&p] { p->prepareToPlay (44100.0, block); }).join();
        else
            p->prepareToPlay (44100.0, block);

        Signal click (8192, 0.0f);
        click[100] = 0.5f;
        const auto first = run (*p, click);
        ASSERT_FALSE (silent (first)) << (hostThread ? "host thread" : "message thread");

        auto settled = preparedRig();
        chooseUserIr (*settled, bytes);
        settled->prepareToPlay (44100.0, block);
        settled->timerCallback();
        const auto wanted = run (*settled, click);
        double heardEnergy = 0.0, wantedEnergy = 0.0;
        for (size_t i = 0; i < first.size(); ++i)
        {
            heardEnergy += (double) first[i] * first[i];
            wantedEnergy += (double) wanted[i] * wanted[i];
        }
        EXPECT_NEAR (10.0 * std::log10 (heardEnergy / wantedEnergy), 0.0, 0.5) << (hostThread ? "host thread" : "message thread");
    }
}

TEST (CabinetState, HighPassSettingIsHeardWithItsSlope)
{
    Signal unit (4096, 0.0f);
    unit[0] = 0.5f;
    const auto bytes = wavBytes (unit, rate);
    auto plain = preparedRig();
    chooseUserIr (*plain, bytes);
    auto shaped = preparedRig();
    chooseUserIr (*shaped, bytes);
    setPlain (*shaped, "cab_hpf_on", 1.0f);
    setPlain (*shaped, "cab_hpf_hz", 1000.0f);
    setPlain (*shaped, "cab_hpf_slope", 2.0f); // 18 dB per octave
    shaped->timerCallback();

    const auto a = impulseResponse (*plain, 32768);
    const auto b = impulseResponse (*shaped, 32768);
    auto cut = [&] (double hz) { return levelDb (b, hz) - levelDb (a, hz); };
    EXPECT_NEAR (cut (250.0) - cut (125.0), 18.0, 1.0);
    // Far above the corner the response is flat; its level is the loudness gain's, which is
    // measured after the cut.
    EXPECT_NEAR (cut (12000.0), cut (16000.0), 0.5);

    // Polarity flips every sample of what is heard.
    setPlain (*plain, "cab_phase", 1.0f);
    plain->timerCallback();
    const auto flipped = impulseResponse (*plain, 32768);
    auto fresh = preparedRig();
    chooseUserIr (*fresh, bytes);
    const auto reference = impulseResponse (*fresh, 32768);
    for (size_t i = 0; i < reference.size(); ++i)
        ASSERT_NEAR (flipped[i], -reference[i], 1e-6f) << i;
}

TEST (CabinetState, AStateNamingAMissingResponseInstallsNothingAndKeepsItsKeys)
{
    auto p = preparedRig (tw::test::rigWithoutDefaultCabinet());
    auto state = p->getParameterTree().state;
    state.setProperty ("cab_ir_user", "0123456789abcdef", nullptr);
    state.setProperty ("cab_ir_name", "Gone", nullptr);
    p->timerCallback();
    EXPECT_TRUE (silent (impulseResponse (*p, 4096))); // as with no response at all
    EXPECT_EQ (state.getProperty ("cab_ir_user").toString(), "0123456789abcdef");
    EXPECT_EQ (state.getProperty ("cab_ir_name").toString(), "Gone");
}

TEST (CabinetState, ChoosingAnotherFactoryCabinetDropsTheUserResponseKeys)
{
    auto p = preparedRig();
    chooseUserIr (*p, wavBytes (decayingBurst (6000, 5), rate));
    auto state = p->getParameterTree().state;
    state.setProperty ("cab_ir_from", "text", nullptr);

    // Ticks without a new choice keep the keys.
    p->timerCallback();
    EXPECT_TRUE (state.hasProperty ("cab_ir_user"));

    const float current = p->getParameterTree().getRawParameterValue ("cab_ir")->load();
    setPlain (*p, "cab_ir", current > 0.5f ? 0.0f : 1.0f);
    p->timerCallback();
    EXPECT_FALSE (state.hasProperty ("cab_ir_user"));
    EXPECT_FALSE (state.hasProperty ("cab_ir_name"));
    EXPECT_FALSE (state.hasProperty ("cab_ir_from"));
}
} // namespace
