// Cost of the titan world: building its textures and start place (once per drive, on the
// GL thread before the first frame) and one frame's step (target well under 0.2 ms).
#include "worlds/titan/TitanDrive.h"

#include <benchmark/benchmark.h>

using tonewell::copperwren::TitanDrive;

namespace
{
void titanGeneration (benchmark::State& state)
{
    for (auto _ : state)
    {
        TitanDrive drive (3);
        drive.settle (1, false);
        benchmark::DoNotOptimize (drive.pace());
    }
}
BENCHMARK (titanGeneration)->Unit (benchmark::kMillisecond)->Iterations (3);

// Steps at 60 Hz with gear, TURBO, steering, playing and the fast wipers changing as a
// player would; after a warm-up minute the glass holds its steady load of drops and streaks.
void titanStep (benchmark::State& state)
{
    TitanDrive drive (3);
    drive.settle (1, false);
    drive.setWipers (state.range (0));
    long frame = 0;
    const auto one = [&] {
        drive.setGear (1 + (int) (frame / 600) % 3);
        drive.setTurbo ((frame / 900) % 2 == 1);
        drive.setSteer ((frame / 300) % 4 == 1 ? 0.6f : 0.0f);
        drive.hear (0.2f, frame % 30 == 0 ? 8.0f : 1.0f);
        drive.step (1.0 / 60.0);
        ++frame;
    };
    for (int i = 0; i < 3600; ++i)
        one();
    for (auto _ : state)
        one();
    state.counters["drops"] = (double) drive.state().glass.drops.size();
    state.counters["streaks"] = (double) drive.state().glass.trails.size();
    benchmark::DoNotOptimize (drive.pace());
}
BENCHMARK (titanStep)->Arg (0)->Arg (3)->Unit (benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
