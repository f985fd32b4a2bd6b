#include "devices/NamDevice.h"

#include "AllocationCounter.h"
#include "DeviceFixtures.h"
#include "QorbBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using tonewell::dsp::NamDevice;
using namespace devices_test;
using nlohmann::json;

// Plays a mono signal through the device in blocks, with a hook before each block.
template <class BeforeBlock>
std::vector<float> play (NamDevice& device, std::vector<float> signal, int block, BeforeBlock before)
{
    for (std::size_t done = 0, index = 0; done < signal.size(); done += static_cast<std::size_t> (block), ++index)
    {
        before (index);
        const int n = static_cast<int> (std::min<std::size_t> (static_cast<std::size_t> (block), signal.size() - done));
        float* channels[] = { signal.data() + done };
        device.process (channels, 1, n);
    }
    return signal;
}

std::vector<float> play (NamDevice& device, std::vector<float> signal, int block)
{
    return play (device, std::move (signal), block, [] (std::size_t) {});
}

TEST (NamDevice, PassesThroughAtTheReportedLatency)
{
    for (const double rate : { 48000.0, 44100.0, 96000.0 })
    {
        NamDevice device;
        device.prepare (rate, 64, 1);
        const int latency = device.latencySamples();
        EXPECT_EQ (latency, vardo::nam::NamStage::rateMatch (rate, 48000.0).latency) << rate;
        const auto input = sine (300.0, rate, 2000);
        const auto output = play (device, input, 50);
        for (std::size_t i = static_cast<std::size_t> (latency); i < input.size(); ++i)
            ASSERT_EQ (output[i], input[i - static_cast<std::size_t> (latency)]) << rate << " at " << i;
    }
}

// Swapping a capture for its inverse while a sine plays: a hard cut would jump by twice
// the amplitude; the crossfade keeps every step near the sine's own.
TEST (NamDevice, SwitchesWithoutAClick)
{
    NamDevice device;
    device.prepare (48000.0, 64, 1);
    ASSERT_EQ (device.load (jsonBytes (linearModel ({ 1.0f })), 0.0f), "");
    // A steady part makes a hard cut show as a jump of about 0.6 wherever it falls.
    auto input = sine (220.0, 48000.0, 48000, 0.2f);
    for (float& x : input)
        x += 0.3f;

    const auto output = play (device, input, 32, [&] (std::size_t block) {
        device.collectGarbage();
        if (block == 200)
        {
            EXPECT_EQ (device.load (jsonBytes (linearModel ({ -1.0f })), 0.0f), "");
        }
    });
    // The sine's own step is 0.0058; the fade adds at most 2 × 0.5 × 0.25 / 32.
    EXPECT_LT (largestStep (output), 0.016f);
    EXPECT_FALSE (device.switching());
    // Settled on the inverse.
    for (std::size_t i = 40000; i < 40100; ++i)
        ASSERT_EQ (output[i], -input[i]);
}

// The new capture warms up on the live signal before it is heard: pre-warm 100 samples +
// one block of 64, then it fades in a quarter per piece.
TEST (NamDevice, NewCaptureWarmsUpBeforeItIsHeard)
{
    NamDevice device;
    device.prepare (48000.0, 64, 1);
    ASSERT_EQ (device.load (jsonBytes (linearModel ({ 0.5f })), 0.0f), "");
    play (device, std::vector<float> (4096, 1.0f), 64); // settle on the first capture

    // Settles at 0.8 for a steady input, but gives 0.4 until its 101-sample history fills.
    std::vector<float> taps (101, 0.0f);
    taps.back() = 0.4f;
    taps.front() = 0.4f;
    ASSERT_EQ (device.load (jsonBytes (linearModel (taps)), 0.0f), "");
    const auto output = play (device, std::vector<float> (1024, 1.0f), 16);
    // Warm-up 164 samples: ten pieces of 16 are the old capture alone.
    for (std::size_t i = 0; i < 160; ++i)
        ASSERT_EQ (output[i], 0.5f) << "still the old capture at " << i;
    // Then four pieces of 16 move the weight from 0 to 1.
    EXPECT_GT (output[176], 0.5f);
    EXPECT_LT (output[176], 0.8f);
    for (std::size_t i = 224; i < 1024; ++i)
        ASSERT_NEAR (output[i], 0.8f, 1e-6f) << i;
}

TEST (NamDevice, NewestCaptureWinsWhileSwitching)
{
    NamDevice device;
    device.prepare (48000.0, 64, 1);
    for (const float gain : { 0.1f, 0.2f, 0.3f, 0.4f })
        ASSERT_EQ (device.load (jsonBytes (linearModel ({ gain })), 0.0f), "");
    EXPECT_TRUE (device.switching());
    const auto output = play (device, std::vector<float> (8192, 1.0f), 64, [&] (std::size_t) { device.collectGarbage(); });
    EXPECT_FALSE (device.switching());
    EXPECT_EQ (output.back(), 0.4f);
}

TEST (NamDevice, BadCaptureKeepsThePlayingOneAndSaysWhy)
{
    NamDevice device;
    device.prepare (48000.0, 64, 1);
    ASSERT_EQ (device.load (jsonBytes (linearModel ({ 0.5f })), 0.0f), "");
    play (device, std::vector<float> (1024, 1.0f), 64);

    json wrongCount = linearModel ({ 0.5f, 0.25f });
    wrongCount["weights"] = { 0.5 };
    json newVersion = linearModel ({ 0.5f });
    newVersion["version"] = "0.9.0";
    auto truncated = containerOf (linearModel ({ 0.5f }));
    truncated.resize (truncated.size() / 2);
    const std::string junk = "RIFF\x24\x08\x00\x00WAVEfmt ";

    struct Case
    {
        const char* what;
        Bytes bytes;
        std::string message;
    };
    const Case cases[] = {
        { "not a capture", bytesOf (junk), "nam: not a capture" },
        { "truncated container", bytesOf (truncated), "qorb: not a capture" },
        { "nested 10,000 levels", bytesOf (std::string (10000, '{')), "nam: not a capture" },
        { "wrong weight count", jsonBytes (wrongCount), "Linear model: expected 2 weights, but the file has 1" },
        { "unsupported version", jsonBytes (newVersion), "Model config is an unsupported version 0.9.0." },
        { "nothing", nullptr, "nam: not a capture" },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ (device.load (c.bytes, 0.0f), c.message) << c.what;
        EXPECT_FALSE (device.switching()) << c.what;
        const auto output = play (device, std::vector<float> (256, 1.0f), 64);
        EXPECT_EQ (output.back(), 0.5f) << c.what << ": the playing capture keeps playing";
    }
}

// At 44.1 kHz the pass-through and the capture line up, so the fade from one to the
// other keeps the level of a tone.
TEST (NamDevice, FadeFromPassThroughIsAligned)
{
    NamDevice device;
    device.prepare (44100.0, 64, 1);
    const int latency = device.latencySamples();
    const auto input = sine (1000.0, 44100.0, 44100);
    const auto output = play (device, input, 64, [&] (std::size_t block) {
        if (block == 100)
        {
            EXPECT_EQ (device.load (jsonBytes (linearModel ({ 1.0f })), 0.0f), "");
        }
    });
    EXPECT_EQ (device.latencySamples(), latency);
    // 441-sample windows (whole periods) before, during and after the fade keep the level.
    for (std::size_t start = 2205; start + 441 < input.size(); start += 441)
        EXPECT_NEAR (decibels (rms (output.data() + start, 441) / rms (input.data() + start, 441)), 0.0, 0.1) << start;
}

TEST (NamDevice, ProcessAllocatesNothing)
{
    if (! tonewell::test::AllocationCounter::isActive())
        GTEST_SKIP() << "allocation counting is off in this build";
    NamDevice device;
    device.prepare (44100.0, 128, 2);
    ASSERT_EQ (device.load (modelBytes ("wavenet"), 0.0f), "");
    std::vector<float> left (4096, 0.1f), right (4096, 0.1f);
    float* channels[] = { left.data(), right.data() };
    device.process (channels, 2, 4096);
    ASSERT_EQ (device.load (modelBytes ("lstm"), 0.0f), "");
    tonewell::test::AllocationCounter counter;
    for (int block = 0; block < 400; ++block)
        device.process (channels, block % 3 == 0 ? 1 : 2, 100);
    EXPECT_EQ (counter.allocations(), 0u);
}
} // namespace
