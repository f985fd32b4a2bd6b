// The example models on every kernel set this processor runs (baseline, AVX2/FMA,
// AVX-512), each on the same sweep-and-noise input in host blocks of 64, moving on through
// the input so every block is fresh. The "rtf" counter is seconds of audio per second.
// And the long Linear model's FFT path against the plain direct FIR of the same taps.
#include "InstructionCounter.h"

#include "nam/GetDsp.h"
#include "nam/Kernels.h"
#include "CheckoutPaths.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr int kBlock = 64;

std::filesystem::path fixtures()
{
    return std::filesystem::path (tonewell::test::namFixturesDir());
}

const std::vector<float>& input()
{
    static const std::vector<float> samples = [] {
        const std::filesystem::path path = fixtures() / "ref" / "sweep_noise_48k.raw";
        std::ifstream in (path, std::ios::binary);
        std::vector<float> x (std::filesystem::file_size (path) / sizeof (float));
        in.read (reinterpret_cast<char*> (x.data()), static_cast<std::streamsize> (x.size() * sizeof (float)));
        return x;
    }();
    return samples;
}

std::filesystem::path model (const std::string& name)
{
    const std::filesystem::path first = fixtures() / "models" / (name + ".nam");
    return std::filesystem::exists (first) ? first : fixtures() / "more-models" / (name + ".nam");
}

void runModel (benchmark::State& state, const std::string& name)
{
    const int set = static_cast<int> (state.range (0));
    if (set >= nam::kernels::availableCount())
    {
        state.SkipWithError ("this processor does not run this kernel set");
        return;
    }
    nam::kernels::use (&nam::kernels::available (set));
    state.SetLabel (nam::kernels::name (nam::kernels::available (set)));
    std::unique_ptr<nam::DSP> dsp = nam::get_dsp (model (name));
    const double rate = dsp->GetExpectedSampleRate() > 0 ? dsp->GetExpectedSampleRate() : 48000.0;
    dsp->Reset (rate, kBlock);
    const std::vector<float>& x = input();
    std::vector<float> y (kBlock);
    std::size_t position = 0;
    InstructionCounter instructions;
    instructions.start();
    for (auto _ : state)
    {
        dsp->process (x.data() + position, y.data(), kBlock);
        benchmark::DoNotOptimize (y.data());
        position = position + 2 * kBlock <= x.size() ? position + kBlock : 0;
    }
    const double retired = static_cast<double> (instructions.stop());
    nam::kernels::use (nullptr);
    state.SetItemsProcessed (state.iterations() * kBlock);
    state.counters["rtf"] = benchmark::Counter (static_cast<double> (state.iterations()) * kBlock / rate,
                                                benchmark::Counter::kIsRate);
    if (retired > 0)
        state.counters["instructions"] = retired / (static_cast<double> (state.iterations()) * kBlock);
}

void registerModels()
{
    for (const char* name : { "convnet_bn", "convnet_nobn", "linear_direct", "linear_fft", "lstm", "lstm_2layer",
                              "slimmable_container", "slimmable_wavenet", "wavenet", "wavenet_a1_standard",
                              "wavenet_condition_dsp", "wavenet_gated", "wavenet_lstm_cond", "wavenet_posthead", "A2",
                              "wavenet_a2_max" })
        benchmark::RegisterBenchmark (name, [name] (benchmark::State& state) { runModel (state, name); })
            ->DenseRange (0, 2);
}

// The 3000 taps of linear_fft, all run directly: the peer of the model's own FFT path.
void directLongFir (benchmark::State& state)
{
    std::ifstream in (model ("linear_fft"));
    const nlohmann::json file = nlohmann::json::parse (in);
    const std::vector<float> taps = file["weights"].get<std::vector<float>>();
    const int count = static_cast<int> (taps.size());
    const std::vector<float>& x = input();
    // The kernel reads the past before its pointer and up to 7 floats after the block.
    std::vector<float> padded (static_cast<std::size_t> (count) + x.size() + 8, 0.0f);
    std::copy (x.begin(), x.end(), padded.begin() + count);
    std::vector<float> y (kBlock);
    const nam::kernels::Table& k = nam::kernels::active();
    std::size_t position = 0;
    for (auto _ : state)
    {
        k.fir (taps.data(), count, 0.0f, padded.data() + count + position, y.data(), kBlock);
        benchmark::DoNotOptimize (y.data());
        position = position + 2 * kBlock <= x.size() ? position + kBlock : 0;
    }
    state.SetItemsProcessed (state.iterations() * kBlock);
    state.counters["rtf"] = benchmark::Counter (static_cast<double> (state.iterations()) * kBlock / 48000.0,
                                                benchmark::Counter::kIsRate);
}
BENCHMARK (directLongFir);
} // namespace

int main (int argc, char** argv)
{
    registerModels();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
