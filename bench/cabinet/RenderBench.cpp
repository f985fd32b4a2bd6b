// How long one cabinet render takes: a closed guitar 4x12 and a bass 8x10 at the final
// and the live transform length, on one thread and on the renderer's own threads, and a
// whole two-microphone build.
#include "cabinet/BuiltInTables.h"
#include "cabinet/CabRender.h"
#include "cabinet/IrBuilder.h"

#include <benchmark/benchmark.h>

using namespace cabir;
using namespace cabir::synth;

namespace
{
Cab cabinet (const char* box)
{
    Shot shot;
    shot.micX = 0.0;
    shot.micDistanceM = 0.03;
    return assembleCab (tableForBox (box), box, shot);
}

void renderCabinet (benchmark::State& state, const char* box, unsigned parts)
{
    const Cab cab = cabinet (box);
    const auto n = static_cast<size_t> (state.range (0));
    for (auto _ : state)
        benchmark::DoNotOptimize (renderWith (cab, n, parts));
}

void guitar4x12OneThread (benchmark::State& state) { renderCabinet (state, "4x12-closed", 1); }
void guitar4x12 (benchmark::State& state) { renderCabinet (state, "4x12-closed", binParts()); }
void bass8x10OneThread (benchmark::State& state) { renderCabinet (state, "8x10-classic", 1); }

void pairBuild (benchmark::State& state)
{
    State cab;
    cab.box = "4x12-closed";
    cab.micB.on = true;
    cab.micB.model = "ribbon";
    cab.eq.on = true;
    cab.eq.high_pass = 80.0;
    int round = 0;
    for (auto _ : state)
    {
        // A fresh renderer each time, so both microphones are rendered.
        PairRenderer renderer;
        cab.micA.x = 0.01 * (round++ % 50);
        benchmark::DoNotOptimize (buildIr (renderer, cab, false));
    }
}
} // namespace

BENCHMARK (guitar4x12OneThread)->Arg (8192)->Arg (16384)->Unit (benchmark::kMillisecond);
BENCHMARK (guitar4x12)->Arg (8192)->Arg (16384)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (bass8x10OneThread)->Arg (16384)->Unit (benchmark::kMillisecond);
BENCHMARK (pairBuild)->Unit (benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
