// Cost of a world's terrain generation and of one frame's simulation step.
#include "worlds/Heightmap.h"
#include "worlds/ice/IceDrive.h"
#include "worlds/plains/PlainsDrive.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

using namespace tonewell::brasslark;
using tonewell::tinfinch::IceDrive;

namespace
{
// Building the world sits inside the timed loop, so each iteration pays for construction and
// placement together; the pace is read so the optimiser must keep a result.
template <typename World>
void generation (benchmark::State& state)
{
    for (auto _ : state)
    {
        World drive (3);
        drive.placeAt (31500.0, 3000.0, 0.0);
        benchmark::DoNotOptimize (drive.pace());
    }
}

// Steps at 60 Hz with the steering, gear and playing changing as a player would.
template <typename World>
void frameStep (benchmark::State& state)
{
    // One world serves the whole run and is built before the loop, which keeps construction out of
    // the step time.
    World drive (3);
    drive.placeAt (31500.0, 3000.0, 0.0);
    drive.setLit (true);
    long frame = 0;
    for (auto _ : state)
    {
        // The gear changes every 600 frames, ten simulated seconds: frames 0 to 599 use gear 1,
        // 600 to 1199 gear 2, 1200 to 1799 gear 3, then gear 1 again.
        drive.setGear (1 + (int) (frame / 600) % 3);
        drive.setTurbo ((frame / 900) % 2 == 1);
        drive.setSteer ((frame / 300) % 4 == 1 ? 0.6f : 0.0f);
        drive.hear (0.2f, frame % 30 == 0 ? 8.0f : 1.0f);
        drive.step (1.0 / 60.0);
        ++frame;
    }
    benchmark::DoNotOptimize (drive.pace());
}

void heightmapFill (benchmark::State& state)
{
    std::array<uint8_t, 256 * 256> cells {};
    for (auto _ : state)
    {
        // The grid is reset in every iteration so that each starts from the same cells, not from
        // the previous result.
        cells.fill (255);
        cells[0] = 128;
        Heightmap map { cells.data(), 1234 };
        map.subdivide (0, 0, 256);
        benchmark::DoNotOptimize (cells.data());
    }
}
} // namespace

BENCHMARK (generation<PlainsDrive>)->Name ("plains/generation")->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (frameStep<PlainsDrive>)->Name ("plains/step")->Unit (benchmark::kMicrosecond);
BENCHMARK (generation<IceDrive>)->Name ("ice/generation")->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (frameStep<IceDrive>)->Name ("ice/step")->Unit (benchmark::kMicrosecond);
BENCHMARK (heightmapFill)->Name ("heightmap/fill")->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
