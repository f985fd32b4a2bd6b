// The cabinet's impulse response through the whole processor when the bytes are hostile
// (a saved state or preset carrying a crafted file) and when the response is shaped (the
// level a listener hears must not drop when the response is trimmed or cut).
#include "processor/AmpProcessor.h"

#include "../cabinet/IrImages.h"
#include "MonoRun.h"
#include "StateTestSupport.h"

#include "cabinet/LoudnessGain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace tw = tonewell;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;
using Signal = std::vector<float>;

std::unique_ptr<tw::AmpProcessor> playingRig()
{
    auto p = statetest::makeProcessor (tw::rigProduct());
    for (const char* off : { "gate_on", "comp_on", "drive_on", "preamp_on", "delay_on", "reverb_on", "limiter_on",
                             "cab_trim_on", "cab_hpf_on", "cab_lpf_on" })
        if (p->getParameterTree().getParameter (off) != nullptr)
            statetest::setPlain (*p, off, 0.0f);
    statetest::setPlain (*p, "stereo_mode", 1.0f);
    statetest::setPlain (*p, "cab_on", 1.0f);
    p->prepareToPlay (rate, block);
    return p;
}

Signal run (tw::AmpProcessor& p, const Signal& input) { return tw::test::runMono (p, input, block); }

// What the processor plays for an impulse, after the ticks have handed any new response over.
Signal heard (tw::AmpProcessor& p, int length = 16384)
{
    for (int tick = 0; tick < 3; ++tick)
    {
        p.timerCallback();
        run (p, Signal (8192, 0.0f));
    }
    Signal input ((size_t) length, 0.0f);
    input[100] = 0.5f;
    return run (p, input);
}

Signal decayingNoise (int n, unsigned seed)
{
    std::mt19937 rng (seed);
    std::normal_distribution<float> d (0.0f, 0.3f);
    Signal x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = d (rng) * std::exp (-4.0f * (float) i / (float) n);
    return x;
}

juce::MemoryBlock wavOf (const Signal& samples, double sampleRate)
{
    juce::MemoryBlock bytes;
    {
        auto* stream = new juce::MemoryOutputStream (bytes, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream, sampleRate, 1, 24, {}, 0));
        const float* channels[] = { samples.data() };
        writer->writeFromFloatArrays (channels, 1, (int) samples.size());
    }
    return bytes;
}

juce::String chooseUserIr (tw::AmpProcessor& p, const juce::MemoryBlock& bytes)
{
    const auto key = p.storeUserIr (bytes);
    p.getParameterTree().state.setProperty ("cab_ir_user", key, nullptr);
    p.getParameterTree().state.setProperty ("cab_ir_name", "Mine", nullptr);
    return key;
}

juce::MemoryBlock blockOf (const std::string& image) { return juce::MemoryBlock (image.data(), image.size()); }
} // namespace

// A saved state carries its user responses inside it; crafted ones among them must not hang
// or exhaust the program when the state is restored. They fail the same check as an imported
// file and are not adopted: the restored state then selects its factory response, as a state
// whose response did not come with it does, and the rest of the state is restored.
TEST (CabIrHardening, ACraftedResponseInsideARestoredStateIsRefusedAndTheCabinetPlaysOn)
{
    using namespace irimages;
    struct Case
    {
        const char* name;
        std::string image;
    };
    const Case cases[] = {
        { "2,000 channels of 32 bits", wav (chunk ("fmt ", fmt (1, 2000, 48000, 32)) + chunk ("data", std::string (16000, '\1'))) },
        { "a header without samples", wav (chunk ("fmt ", fmt (1, 1, 48000, 16)) + chunk ("data", "", false, 48000)) },
        { "a sampler chunk of 3.8 GB", wav (chunk ("smpl", std::string (36, '\0'), false, 0xE4E1C000) + chunk ("fmt ", fmt (1, 1, 48000, 16))) },
    };
    for (const auto& c : cases)
    {
        auto source = playingRig();
        const auto key = chooseUserIr (*source, blockOf (c.image));
        ASSERT_TRUE (key.isNotEmpty()) << c.name;
        source->timerCallback();
        const auto blob = statetest::blobOf (*source);

        auto p = playingRig();
        chooseUserIr (*p, wavOf (decayingNoise (4000, 1), rate));
        p->setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (p->irRegistryLookup (key), nullptr) << c.name << " was adopted";
        EXPECT_EQ (p->getParameterTree().state.getProperty ("cab_ir_user").toString(), key) << c.name;
        EXPECT_EQ (p->currentCabIr().userIr, nullptr) << c.name;
    }
}

// The loudness gain is measured on the response as it is shaped, so trimming or cutting a
// response changes its colour, not its weighted level; at the host's rate and converted.
TEST (CabIrHardening, TrimAndCutsKeepTheCabinetsWeightedLevel)
{
    struct Shaping
    {
        const char* name;
        std::vector<std::pair<const char*, float>> settings;
    };
    const Shaping shapings[] = {
        { "trim to a tenth", { { "cab_trim_on", 1.0f }, { "cab_trim", 0.1f } } },
        { "low-pass at 2 kHz", { { "cab_lpf_on", 1.0f }, { "cab_lpf_hz", 2000.0f }, { "cab_lpf_slope", 3.0f } } },
        { "high-pass at 300 Hz", { { "cab_hpf_on", 1.0f }, { "cab_hpf_hz", 300.0f }, { "cab_hpf_slope", 3.0f } } },
    };
    auto weightedDb = [] (const Signal& x) {
        return -20.0 * std::log10 (tw::loudnessGain (x.data(), (int) x.size(), rate, tw::LoudnessWeighting::guitar));
    };
    for (const double irRate : { 48000.0, 44100.0 })
    {
        const auto bytes = wavOf (decayingNoise (12000, 2), irRate);
        auto plain = playingRig();
        chooseUserIr (*plain, bytes);
        const double reference = weightedDb (heard (*plain, 32768));
        for (const auto& shaping : shapings)
        {
            auto shaped = playingRig();
            chooseUserIr (*shaped, bytes);
            for (const auto& [id, value] : shaping.settings)
                statetest::setPlain (*shaped, id, value);
            EXPECT_NEAR (weightedDb (heard (*shaped, 32768)), reference, 0.2) << shaping.name << " at " << irRate << " Hz";
        }
    }
}
