#include "devices/NamDevice.h"
#include "devices/NamStage.h"

#include "DeviceFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

// Models handed to a stage 1,000 times while another thread plays audio through it. Built
// also with ThreadSanitizer and with AddressSanitizer: no race, no use after free, no leak.
namespace
{
using vardo::nam::NamStage;
using tonewell::dsp::NamDevice;
using namespace devices_test;

constexpr int swaps = 1000;

// Small models, mostly two-tap linear ones (quick to build, also under the sanitizers),
// now and then lstm.nam without its rate (so that building it skips the half second of
// pre-warm an LSTM gets at a known rate) and wavenet.nam.
struct SmallModels
{
    Bytes lstm = [] {
        nlohmann::json model = readModel ("lstm");
        model.erase ("sample_rate");
        return jsonBytes (model);
    }();
    Bytes wavenet = modelBytes ("wavenet");
    Bytes linear[2] = { jsonBytes (linearModel ({ 0.5f, 0.25f })), jsonBytes (linearModel ({ -0.5f })) };

    const Bytes& operator[] (int swap) const
    {
        if (swap % 250 == 0)
            return wavenet;
        return swap % 50 == 25 ? lstm : linear[swap % 2];
    }
};

// The audio thread: blocks of a sine, mono and stereo by turns, until told to stop.
class AudioLoop
{
public:
    template <class Process>
    AudioLoop (int channels, Process process)
        : thread ([this, channels, process] {
              std::vector<float> left (64), right (64);
              double phase = 0.0;
              for (std::uint64_t block = 0; ! stop.load (std::memory_order_relaxed); ++block)
              {
                  for (int i = 0; i < 64; ++i, phase += 0.0287)
                      left[i] = right[i] = 0.3f * static_cast<float> (std::sin (phase));
                  float* buffers[] = { left.data(), right.data() };
                  const int count = channels == 2 && (block / 50) % 2 == 0 ? 2 : 1;
                  process (buffers, count, 64);
                  for (int i = 0; i < 64; ++i)
                      if (! std::isfinite (left[i]) || std::fabs (left[i]) > 100.0f)
                          broken.store (true, std::memory_order_relaxed);
                  blocks.fetch_add (1, std::memory_order_relaxed);
              }
          })
    {
    }

    ~AudioLoop() { finish(); }

    void finish()
    {
        stop.store (true, std::memory_order_relaxed);
        if (thread.joinable())
            thread.join();
    }

    // Lets the audio thread run a few blocks.
    void waitBlocks (std::uint64_t count) const
    {
        const std::uint64_t until = blocks.load() + count;
        while (blocks.load() < until)
            std::this_thread::yield();
    }

    std::atomic<bool> stop { false };
    std::atomic<bool> broken { false };
    std::atomic<std::uint64_t> blocks { 0 };

private:
    std::thread thread;
};

TEST (NamHandover, StageSwapsModelsWhileAudioRuns)
{
    const SmallModels models;
    NamStage stage;
    stage.prepare (48000.0, 64, 2);
    {
        AudioLoop audio (2, [&stage] (float* const* buffers, int count, int n) { stage.process (buffers, count, n, true); });
        audio.waitBlocks (1);
        for (int i = 0; i < swaps; ++i)
        {
            auto model = NamStage::prepareModel (models[i], 48000.0, 64, 0.0f, 2,
                                                 NamStage::Warm::Light);
            ASSERT_NE (model, nullptr);
            if (! stage.install (std::move (model)))
            {
                // 64 swaps came between two audio blocks (a busy machine): once a block
                // has begun, the retired models go and the swap succeeds.
                audio.waitBlocks (1);
                stage.collectGarbage();
                ASSERT_TRUE (stage.install (NamStage::prepareModel (models[i], 48000.0, 64, 0.0f, 2, NamStage::Warm::Light)));
            }
            stage.collectGarbage();
            if (i % 97 == 96)
                stage.clearModel();
        }
        audio.waitBlocks (2);
        audio.finish();
        EXPECT_FALSE (audio.broken.load());
        EXPECT_GT (audio.blocks.load(), 2u);
    }
    stage.collectGarbage();
    EXPECT_TRUE (stage.hasModel());
}

TEST (NamHandover, DeviceSwitchesCapturesWhileAudioRuns)
{
    const SmallModels models;
    for (const double rate : { 48000.0, 44100.0 })
    {
        NamDevice device;
        device.prepare (rate, 64, 2);
        const int count = rate == 48000.0 ? swaps : 40; // resampled builds compute kernel tables
        AudioLoop audio (2, [&device] (float* const* buffers, int channels, int n) { device.process (buffers, channels, n); });
        for (int i = 0; i < count; ++i)
        {
            NamDevice::Built built = NamDevice::build (models[i], device.settings(), 0.0f);
            ASSERT_NE (built.model, nullptr) << built.problem;
            ASSERT_TRUE (device.use (std::move (built.model)));
            device.collectGarbage();
            if (i % 50 == 0)
                audio.waitBlocks (8);
        }
        while (device.switching())
        {
            device.collectGarbage();
            std::this_thread::yield();
        }
        audio.finish();
        EXPECT_FALSE (audio.broken.load()) << rate;
        device.collectGarbage();
    }
}
} // namespace
