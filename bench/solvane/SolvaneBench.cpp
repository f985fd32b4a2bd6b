// Cost of the Solvane world's simulation on the GL thread, frame by frame.
#include "solvane/world/SolvaneDrive.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace tonewell::solvane;

namespace
{
// Steps at 60 Hz through ten minutes of playing: channel changes, hard picks, steering; the
// corridor map is rebuilt in every 30th step, craft come and go.
void frameStep (benchmark::State& state)
{
    const auto fresh = [] {
        auto w = std::make_unique<SolvaneDrive> (SolvaneView::Options {}, SceneMaker {});
        w->setLit (true);
        return w;
    };
    auto world = fresh();
    long frame = 0;
    for (auto _ : state)
    {
        world->setGear (1 + (int) (frame / 3600) % 2);
        world->setSteer ((frame / 600) % 4 == 1 ? 0.5f : 0.0f);
        world->hear (frame % 90 == 0 ? 0.4f : 0.02f, 1.0f);
        world->step (1.0 / 60.0);
        if (++frame == 36000)
        {
            state.PauseTiming();
            world = fresh();
            frame = 0;
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize (world->pace());
}

// Only the steps that rebuild the corridor map (twice a second): the worst frames.
void corridorStep (benchmark::State& state)
{
    SolvaneDrive world ({}, {});
    for (int i = 0; i < 600; ++i)
        world.step (1.0 / 60.0);
    for (auto _ : state)
        world.step (0.5);
    benchmark::DoNotOptimize (world.pace());
}

// The ship's six-minute prediction a craft spawn asks for.
void pathPrediction (benchmark::State& state)
{
    SolvaneDrive world ({}, {});
    for (int i = 0; i < 600; ++i)
        world.step (1.0 / 60.0);
    const auto now = world.state().shipNow();
    for (auto _ : state)
        benchmark::DoNotOptimize (now.predict());
}

void construction (benchmark::State& state)
{
    for (auto _ : state)
    {
        SolvaneDrive world ({}, {});
        benchmark::DoNotOptimize (world.pace());
    }
}
} // namespace

BENCHMARK (frameStep)->Unit (benchmark::kMicrosecond);
BENCHMARK (corridorStep)->Unit (benchmark::kMicrosecond);
BENCHMARK (pathPrediction)->Unit (benchmark::kMicrosecond);
BENCHMARK (construction)->Unit (benchmark::kMicrosecond);
BENCHMARK_MAIN();
