// The NAM stage against the bare evaluator on the standard A1 WaveNet, block 64, mono:
// at 48 kHz the stage only copies and scales around the network; at 44.1 kHz it also
// converts the rate both ways. Stereo at 48 kHz: one guitar on both channels (the second
// network's work is shared), and two different signals (both networks run).
#include "devices/NamDevice.h"
#include "devices/NamStage.h"
#include "nam/GetDsp.h"
#include "CheckoutPaths.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The same length goes into every prepare, Reset and process call and into the item count, so
// items per second reads as samples per second: 48000 items per second would be exactly real time
// at 48 kHz.
constexpr int block = 64;

std::string modelText()
{
    const auto path = std::filesystem::path (tonewell::test::namFixturesDir()) / "models" / "wavenet_a1_standard.nam";
    // Binary mode keeps the file's bytes unchanged. A file that cannot be opened gives an empty
    // string, as the stream's state is not tested here.
    std::ifstream in (path, std::ios::binary);
    return std::string (std::istreambuf_iterator<char> (in), {});
}

std::shared_ptr<const std::vector<std::byte>> modelBytes()
{
    const std::string text = modelText();
    const auto* first = reinterpret_cast<const std::byte*> (text.data());
    // The bytes are copied into the shared vector because the string they come from ends with this
    // function.
    return std::make_shared<const std::vector<std::byte>> (first, first + text.size());
}

// One block of a 220 Hz sine with a peak of 0.3. At 48 kHz the 64 samples cover about 0.29 of a
// cycle, so replaying the block in every iteration jumps at each block edge: it is a repeatable
// load, not a continuous tone.
std::vector<float> signal (double rate)
{
    std::vector<float> x (block);
    for (int i = 0; i < block; ++i)
        x[static_cast<std::size_t> (i)] = 0.3f * static_cast<float> (std::sin (2.0 * M_PI * 220.0 * i / rate));
    return x;
}

void bareEvaluator (benchmark::State& state)
{
    // Reading, parsing and building the network happen before the loop, so only process is timed.
    auto network = nam::get_dsp (nlohmann::json::parse (modelText()));
    network->Reset (48000.0, block);
    const std::vector<float> input = signal (48000.0);
    std::vector<float> output (block);
    for (auto _ : state)
    {
        // Input and output are separate buffers, so the input survives each pass and needs no copy
        // in the timed loop, unlike in the in-place benchmarks below.
        network->process (input.data(), output.data(), block);
        benchmark::DoNotOptimize (output.data());
    }
    state.SetItemsProcessed (state.iterations() * block);
}

void stage (benchmark::State& state)
{
    const double rate = static_cast<double> (state.range (0));
    vardo::nam::NamStage stage;
    stage.prepare (rate, block, 1);
    // The model is prepared with the same rate, block length and channel count as the stage that
    // receives it. Change them together.
    stage.install (vardo::nam::NamStage::prepareModel (modelBytes(), rate, block, 0.0f, 1, vardo::nam::NamStage::Warm::Full));
    const std::vector<float> input = signal (rate);
    std::vector<float> buffer (block);
    float* channels[] = { buffer.data() };
    for (auto _ : state)
    {
        // The stage works in place, so the input has to be restored before each pass; otherwise
        // one pass's output would become the next one's input. This copy of 64 floats is part of
        // the measured time.
        std::copy (input.begin(), input.end(), buffer.begin());
        stage.process (channels, 1, block, true);
        benchmark::DoNotOptimize (buffer.data());
    }
    state.SetItemsProcessed (state.iterations() * block);
}

void stereoStage (benchmark::State& state)
{
    const bool same = state.range (0) != 0;
    vardo::nam::NamStage stage;
    stage.prepare (48000.0, block, 2);
    stage.install (vardo::nam::NamStage::prepareModel (modelBytes(), 48000.0, block, 0.0f, 2, vardo::nam::NamStage::Warm::Full));
    const std::vector<float> left = signal (48000.0);
    // The differing signal is the same 220 Hz sine computed for another rate, while the stage
    // still runs at 48 kHz. Both start at zero and drift apart: at sample 63 the phase is about
    // 1.81 rad on the left and 1.97 rad on the right.
    const std::vector<float> right = same ? left : signal (44100.0);
    std::vector<float> buffers[2] = { std::vector<float> (block), std::vector<float> (block) };
    float* channels[] = { buffers[0].data(), buffers[1].data() };
    for (auto _ : state)
    {
        std::copy (left.begin(), left.end(), buffers[0].begin());
        std::copy (right.begin(), right.end(), buffers[1].begin());
        stage.process (channels, 2, block, true);
        benchmark::DoNotOptimize (buffers[1].data());
    }
    state.SetItemsProcessed (state.iterations() * block);
}

void device (benchmark::State& state)
{
    const double rate = static_cast<double> (state.range (0));
    tonewell::dsp::NamDevice device;
    device.prepare (rate, block, 1);
    device.load (modelBytes(), 0.0f);
    const std::vector<float> input = signal (rate);
    std::vector<float> buffer (block);
    float* channels[] = { buffer.data() };
    // 200 blocks are 12800 samples, about 0.27 s at 48 kHz and 0.29 s at 44.1 kHz. The buffer
    // starts silent and is not refilled here, so each pass takes the previous one's output.
    for (int i = 0; i < 200; ++i) // past the warm-up and the fade
        device.process (channels, 1, block);
    for (auto _ : state)
    {
        std::copy (input.begin(), input.end(), buffer.begin());
        device.process (channels, 1, block);
        benchmark::DoNotOptimize (buffer.data());
    }
    state.SetItemsProcessed (state.iterations() * block);
}
} // namespace

BENCHMARK (bareEvaluator)->Name ("a1_standard/bare_evaluator/48000");
BENCHMARK (stage)->Name ("a1_standard/nam_stage")->Arg (48000)->Arg (44100);
BENCHMARK (device)->Name ("a1_standard/nam_device")->Arg (48000)->Arg (44100);
// The argument is a flag here, not a rate: 1 copies the left signal to the right channel, 0 gives
// the right its own.
BENCHMARK (stereoStage)->Name ("a1_standard/nam_stage_stereo/48000/same_inputs")->Arg (1);
BENCHMARK (stereoStage)->Name ("a1_standard/nam_stage_stereo/48000/different_inputs")->Arg (0);

BENCHMARK_MAIN();
