// How long cabinet builds take: a closed guitar 4x12 with two microphones built whole at
// the final and the live transform length on the builder's own threads (wall time), the
// same two microphones rendered on one thread, and single renders of a guitar 4x12 and a
// bass 8x10. And what a processor's teardown waits for when its build is still running:
// the build given up, and (the peer) the build left to finish.
#include "cabinet/BuiltInTables.h"
#include "cabinet/CabRender.h"
#include "cabinet/IrBuilder.h"
#include "cabinet/PairRenderer.h"
#include "cabinet/Shot.h"

#include "cabinet/RenderMemory.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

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

// A closed 4x12 with a dynamic microphone near the cap and a ribbon further back.
State guitarPair()
{
    State cab;
    cab.box = "4x12-closed";
    cab.micA = { true, "sm57", 0.3, 0.0, 0.03, 0.0 };
    cab.micB = { true, "ribbon", 0.5, 0.0, 0.25, 0.0 };
    cab.blend = 0.4;
    return cab;
}

// The whole build as a request runs it: both microphones rendered (B on a thread of its
// own, each spread over the renderer's threads), mixed and written as a WAV image.
void pairBuild (benchmark::State& state, bool live)
{
    const State cab = guitarPair();
    for (auto _ : state)
    {
        PairRenderer renderer; // fresh, so both microphones are rendered every time
        benchmark::DoNotOptimize (buildIr (renderer, cab, live));
    }
}

void guitar4x12PairFinal (benchmark::State& state) { pairBuild (state, false); }
void guitar4x12PairLive (benchmark::State& state) { pairBuild (state, true); }

// The two renders of that build, one after the other on the calling thread alone.
void guitar4x12PairOneThread (benchmark::State& state)
{
    const State cab = guitarPair();
    const Table& table = tableForBox (cab.box);
    Cab a = assembleCab (table, cab.box, shotOf (cab, cab.micA));
    Cab b = assembleCab (table, cab.box, shotOf (cab, cab.micB));
    a.referenceDelayS = earliestArrival (a);
    b.referenceDelayS = earliestArrival (b);
    const auto n = static_cast<size_t> (state.range (0));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (renderWith (a, n, 1));
        benchmark::DoNotOptimize (renderWith (b, n, 1));
    }
}

// The final build of the pair started on a thread of its own as a processor's cabinet job
// starts it, and a twentieth of a second later the processor goes: timed from then until
// the job is over, with the build given up (abandon) or, as a teardown waited before, left
// to finish.
void teardownDuringBuild (benchmark::State& state, bool abandon)
{
    using clock = std::chrono::steady_clock;
    const State cab = guitarPair();
    for (auto _ : state)
    {
        RenderMemory memory;
        std::thread job ([&memory, &cab] { benchmark::DoNotOptimize (memory.build (cab, false)); });
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        const auto start = clock::now();
        if (abandon)
            memory.abandon();
        job.join();
        state.SetIterationTime (std::chrono::duration<double> (clock::now() - start).count());
    }
}

void teardownAbandoningTheBuild (benchmark::State& state) { teardownDuringBuild (state, true); }
void teardownWaitingForTheBuild (benchmark::State& state) { teardownDuringBuild (state, false); }
} // namespace

BENCHMARK (guitar4x12OneThread)->Arg (8192)->Arg (16384)->Unit (benchmark::kMillisecond);
BENCHMARK (guitar4x12)->Arg (8192)->Arg (16384)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (bass8x10OneThread)->Arg (16384)->Unit (benchmark::kMillisecond);
BENCHMARK (guitar4x12PairFinal)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (guitar4x12PairLive)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (guitar4x12PairOneThread)->Arg (8192)->Arg (16384)->Unit (benchmark::kMillisecond);
BENCHMARK (teardownAbandoningTheBuild)->Unit (benchmark::kMillisecond)->UseManualTime();
BENCHMARK (teardownWaitingForTheBuild)->Unit (benchmark::kMillisecond)->UseManualTime();

BENCHMARK_MAIN();
