// The input's ceiling check on every block: a clean stereo block (the cost every block pays)
// and one with a broken sample in it (the repair pass).
#include "chain/InputCeiling.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using tonewell::dsp::InputCeiling;

namespace
{
constexpr double rate = 48000.0;

void ceilingBlock (benchmark::State& state)
{
    const int block = (int) state.range (0);
    const bool broken = state.range (1) != 0;
    std::vector<float> left ((size_t) block), right ((size_t) block);
    for (int i = 0; i < block; ++i)
        left[(size_t) i] = right[(size_t) i] = 0.5f * (float) std::sin (2.0 * 3.14159265358979 * 440.0 * i / rate);
    float* io[] { left.data(), right.data() };

    for (auto _ : state)
    {
        if (broken)
            left[(size_t) block / 2] = 1.0e10f;
        benchmark::DoNotOptimize (InputCeiling::repair (io, 2, block));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * block);
    state.counters["realtime_x"] = benchmark::Counter ((double) state.iterations() * block / rate, benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (ceilingBlock)->ArgNames ({ "block", "broken" })->Args ({ 64, 0 })->Args ({ 256, 0 })->Args ({ 1024, 0 })->Args ({ 256, 1 });

BENCHMARK_MAIN();
