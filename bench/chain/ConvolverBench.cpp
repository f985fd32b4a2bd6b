#include "chain/PartitionedConvolver.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <time.h>
#include <vector>

using tonewell::dsp::PartitionedConvolver;

namespace
{
constexpr int rate = 48000;

std::vector<float> decayingNoise (int length, unsigned seed)
{
    std::mt19937 rng (seed);
    std::normal_distribution<float> dist (0.0f, 0.1f);
    std::vector<float> ir ((size_t) length);
    for (int i = 0; i < length; ++i)
        ir[(size_t) i] = dist (rng) * std::exp (-4.0f * (float) i / (float) length);
    return ir;
}

// CPU time of this thread: a busy machine's preemptions do not count against a block.
double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + 1e-9 * (double) now.tv_nsec;
}

// The cabinet's instance: stereo, room for 5 s, an IR of args[0] seconds, blocks of
// args[1] samples.
void convolverSteadyState (benchmark::State& state)
{
    const int irLength = (int) state.range (0) * rate;
    const int block = (int) state.range (1);
    PartitionedConvolver conv;
    conv.prepare (5 * rate, rate / 20, 2);
    const auto left = decayingNoise (irLength, 1), right = decayingNoise (irLength, 2);
    const float* ir[] { left.data(), right.data() };
    conv.stage (ir, 2, irLength);

    std::vector<float> a ((size_t) block), b ((size_t) block);
    std::mt19937 rng (3);
    std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
    for (size_t i = 0; i < a.size(); ++i)
    {
        a[i] = dist (rng);
        b[i] = dist (rng);
    }
    float* io[] { a.data(), b.data() };
    // Run past the crossfade so only the steady state is timed.
    for (int done = 0; done < 2 * rate; done += block)
        conv.process (io, io, block);

    // The mean hides the blocks where several levels turn over at once; the audio
    // deadline is set by the worst one.
    double worstSeconds = 0.0;
    for (auto _ : state)
    {
        const double start = threadCpuSeconds();
        conv.process (io, io, block);
        benchmark::ClobberMemory();
        worstSeconds = std::max (worstSeconds, threadCpuSeconds() - start);
    }
    state.counters["worst_block_us"] = worstSeconds * 1e6;
    state.SetItemsProcessed (state.iterations() * block);
    state.counters["realtime_x"] = benchmark::Counter ((double) state.iterations() * block / rate,
                                                       benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (convolverSteadyState)
    ->ArgNames ({ "ir_s", "block" })
    ->Args ({ 2, 64 })
    ->Args ({ 2, 256 })
    ->Args ({ 5, 64 })
    ->Args ({ 5, 256 });

BENCHMARK_MAIN();
