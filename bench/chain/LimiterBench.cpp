/*
 * Times Limiter::process on stereo blocks cut from a looping 440 Hz sine with a peak of 2.0. Each
 * iteration refills both channels with the clock paused, because process works in place, and then
 * times that call alone. The read position carries over between iterations, so the limiter hears
 * one continuous tone.
 */
#include "chain/Limiter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using tonewell::dsp::Limiter;

namespace
{
constexpr double rate = 48000.0;

// Stereo at 48 kHz, driven 6 dB into the ceiling so the gain path is busy.
void limiterBlock (benchmark::State& state)
{
    const int block = (int) state.range (0);
    Limiter limiter;
    limiter.prepare (rate, 2, block);
    limiter.setParameters ({ -1.3, 60.0 });

    // One second holds exactly 440 cycles, so the wrap from sample 47999 to 0 makes no jump.
    std::vector<float> source ((size_t) rate);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = 2.0f * (float) std::sin (2.0 * 3.14159265358979 * 440.0 * (double) i / rate);
    std::vector<float> left ((size_t) block), right ((size_t) block);
    float* io[] { left.data(), right.data() };
    size_t position = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < block; ++i)
            left[(size_t) i] = right[(size_t) i] = source[(position + (size_t) i) % source.size()];
        position = (position + (size_t) block) % source.size();
        state.ResumeTiming();
        limiter.process (io, 2, block);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * block);
    state.counters["realtime_x"] = benchmark::Counter ((double) state.iterations() * block / rate,
                                                       benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (limiterBlock)->ArgName ("block")->Arg (64)->Arg (256)->Arg (1024);

BENCHMARK_MAIN();
