// The cabinet convolver against JUCE's zero-latency convolution, stereo, on the same
// response (4,800 / 48,000 / 480,000 samples), the same fresh input and the same blocks
// (32, 64, 256). Every block gets new input samples (the output is never fed back), so
// the figures hold for real signals. The time of a run is this thread's CPU time over
// a whole second of blocks, read once per run (`avg_block_us` is that over the blocks
// of the run); the worst, the 99th-percentile and the median block (this thread's CPU
// time per block, so preemption on a busy machine does not count) come from one separate
// second of blocks.
//
// Built twice. chain_convolver_bench: JUCE on its own FFT, uniform partitions, and
// `convolverAllAtBlockEnd`, the convolver as it was before a level's block end was split
// over the two host blocks that meet there (forward transforms in the one, the products
// and inverse transform in the other). chain_convolver_fftw_peer_bench: JUCE on FFTW,
// uniform and with a non-uniform head of 1,024 or 4,096 samples (its tail then runs in
// partitions of the head's size, all at once when one completes).
#include "chain/PartitionedConvolver.h"
#if ! TONEWELL_JUCE_FFTW
 #include "reference/ReferenceConvolver.h"
#endif

#include <benchmark/benchmark.h>

#if TONEWELL_JUCE_PEER
 #include <juce_dsp/juce_dsp.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <thread>
#include <utility>
#include <vector>

using tonewell::dsp::PartitionedConvolver;

namespace
{
constexpr int rate = 48000;
constexpr int inputSeconds = 4;

std::vector<float> decayingNoise (int length, unsigned seed)
{
    std::mt19937 rng (seed);
    std::normal_distribution<float> dist (0.0f, 0.1f);
    std::vector<float> ir ((size_t) length);
    for (int i = 0; i < length; ++i)
        ir[(size_t) i] = dist (rng) * std::exp (-4.0f * (float) i / (float) length);
    return ir;
}

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + 1e-9 * (double) now.tv_nsec;
}

// Fresh stereo input, long enough that no block repeats within a run.
struct Input
{
    std::vector<float> left, right;
    Input()
    {
        left = decayingNoise (inputSeconds * rate, 3);
        right = decayingNoise (inputSeconds * rate, 4);
        for (auto* side : { &left, &right })
            for (auto& v : *side)
                v *= 5.0f; // about -6 dBFS peaks, no decay across the input
    }
};

const Input& input()
{
    static const Input in;
    return in;
}

// Seconds per run of each engine, keyed by (IR length, block), for the ratio.
std::map<std::pair<int, int>, double>& ownSeconds()
{
    static std::map<std::pair<int, int>, double> seconds;
    return seconds;
}

// Plays one second of blocks per iteration through `process (in, out, n)`; reports the
// real-time factor, the worst block and a check that the output is finite.
template <typename Process>
double playSeconds (benchmark::State& state, int block, Process&& process)
{
    const auto& in = input();
    const int total = (int) in.left.size();
    std::vector<float> outL ((size_t) block), outR ((size_t) block);
    float* out[] { outL.data(), outR.data() };
    int position = 0;
    bool finite = true;
    auto playBlocks = [&] (int count, std::vector<double>* times)
    {
        for (int b = 0; b < count; ++b)
        {
            const float* src[] { in.left.data() + position, in.right.data() + position };
            position = (position + block) % (total - block);
            const double start = times != nullptr ? threadCpuSeconds() : 0.0;
            process (src, out, block);
            if (times != nullptr)
                (*times)[(size_t) b] = threadCpuSeconds() - start;
            finite = finite && std::isfinite (outL[0]) && std::isfinite (outR[(size_t) block - 1]);
        }
    };

    const int blocksPerRun = rate / block;
    playBlocks (2 * blocksPerRun, nullptr); // past any crossfade or loading
    // The block times come from a pass of their own: their clock reads stay out of the runs.
    std::vector<double> times ((size_t) blocksPerRun);
    playBlocks (blocksPerRun, &times);
    std::sort (times.begin(), times.end());
    const double worst = times.back();
    const double p99 = times[(times.size() - 1) * 99 / 100];
    const double median = times[times.size() / 2];
    double cpu = 0.0;
    for (auto _ : state)
    {
        const double start = threadCpuSeconds();
        playBlocks (blocksPerRun, nullptr);
        const double spent = threadCpuSeconds() - start;
        cpu += spent;
        state.SetIterationTime (spent);
    }
    if (! finite)
        state.SkipWithError ("non-finite output");
    const double perRun = cpu / (double) state.iterations();
    const double audio = (double) blocksPerRun * block / rate;
    state.counters["RTF"] = audio / perRun;
    state.counters["avg_block_us"] = perRun / blocksPerRun * 1e6;
    state.counters["worst_block_us"] = worst * 1e6;
    state.counters["p99_block_us"] = p99 * 1e6;
    state.counters["median_block_us"] = median * 1e6;
    return perRun;
}

void convolver (benchmark::State& state)
{
    const int irLength = (int) state.range (0);
    const int block = (int) state.range (1);
    PartitionedConvolver conv;
    conv.prepare (std::max (irLength, 5 * rate), rate / 20, 2);
    const auto left = decayingNoise (irLength, 1), right = decayingNoise (irLength, 2);
    const float* ir[] { left.data(), right.data() };
    conv.stage (ir, 2, irLength);
    const double perRun = playSeconds (state, block, [&] (const float* const* in, float* const* out, int n) {
        conv.process (in, out, n);
        benchmark::ClobberMemory();
    });
    ownSeconds()[{ irLength, block }] = perRun;
}

#if ! TONEWELL_JUCE_FFTW
void convolverAllAtBlockEnd (benchmark::State& state)
{
    const int irLength = (int) state.range (0);
    const int block = (int) state.range (1);
    tonewell::test::ReferenceConvolver conv;
    conv.prepare (std::max (irLength, 5 * rate), rate / 20, 2);
    const auto left = decayingNoise (irLength, 1), right = decayingNoise (irLength, 2);
    const float* ir[] { left.data(), right.data() };
    conv.stage (ir, 2, irLength);
    const double perRun = playSeconds (state, block, [&] (const float* const* in, float* const* out, int n) {
        conv.process (in, out, n);
        benchmark::ClobberMemory();
    });
    const auto own = ownSeconds().find ({ irLength, block });
    if (own != ownSeconds().end() && own->second > 0.0)
        state.counters["before_over_now"] = perRun / own->second;
}
#endif

#if TONEWELL_JUCE_PEER
// headSize 0: uniform partitions of the host block.
void juceConvolution (benchmark::State& state, int headSize)
{
    const int irLength = (int) state.range (0);
    const int block = (int) state.range (1);
    using juce::dsp::Convolution;
    auto engine = headSize > 0 ? std::make_unique<Convolution> (Convolution::NonUniform { headSize })
                               : std::make_unique<Convolution>(); // zero latency either way
    auto& conv = *engine;
    conv.prepare ({ (double) rate, (juce::uint32) block, 2 });
    juce::AudioBuffer<float> ir (2, irLength);
    const auto left = decayingNoise (irLength, 1), right = decayingNoise (irLength, 2);
    ir.copyFrom (0, 0, left.data(), irLength);
    ir.copyFrom (1, 0, right.data(), irLength);
    conv.loadImpulseResponse (std::move (ir), (double) rate, juce::dsp::Convolution::Stereo::yes,
                              juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);
    // The response is built on JUCE's background thread and taken up inside process.
    juce::AudioBuffer<float> scratch (2, block);
    for (int i = 0; i < 2000 && (i < 200 || conv.getCurrentIRSize() != irLength); ++i)
    {
        scratch.clear();
        juce::dsp::AudioBlock<float> audio (scratch);
        conv.process (juce::dsp::ProcessContextReplacing<float> (audio));
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    if (conv.getCurrentIRSize() != irLength || conv.getLatency() != 0)
    {
        state.SkipWithError ("the response was not taken up at zero latency");
        return;
    }

    juce::AudioBuffer<float> io (2, block);
    const double perRun = playSeconds (state, block, [&] (const float* const* in, float* const* out, int n) {
        juce::dsp::AudioBlock<const float> source (in, 2, (size_t) n);
        juce::dsp::AudioBlock<float> dest (out, 2, (size_t) n);
        conv.process (juce::dsp::ProcessContextNonReplacing<float> (source, dest));
        benchmark::ClobberMemory();
    });
    const auto own = ownSeconds().find ({ irLength, block });
    if (own != ownSeconds().end() && own->second > 0.0)
        state.counters["juce_over_ours"] = perRun / own->second;
}
#endif

void cases (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "ir", "block" });
    for (int ir : { 4800, 48000, 480000 })
        for (int block : { 32, 64, 256 })
            b->Args ({ ir, block });
    b->UseManualTime()->Unit (benchmark::kMillisecond);
}
} // namespace

BENCHMARK (convolver)->Apply (cases);
#if TONEWELL_JUCE_FFTW
BENCHMARK_CAPTURE (juceConvolution, fftw_uniform, 0)->Apply (cases);
BENCHMARK_CAPTURE (juceConvolution, fftw_head1024, 1024)->Apply (cases);
BENCHMARK_CAPTURE (juceConvolution, fftw_head4096, 4096)->Apply (cases);
#else
BENCHMARK (convolverAllAtBlockEnd)->Apply (cases);
 #if TONEWELL_JUCE_PEER
BENCHMARK_CAPTURE (juceConvolution, own_fft_uniform, 0)->Apply (cases);
 #endif
#endif

BENCHMARK_MAIN();
