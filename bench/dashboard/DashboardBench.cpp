// The dashboard's processor-drawn pieces. First, one frame of the "1993" view in each look
// at the windscreen's usual heights (what the render pulse pays refreshHz times a second in
// that mode), with the world already generated. Second, the one-time world generation.
// Third, the glass film's texture, paid whenever the display's pixel scale changes.
#include "GuiBenchMain.h"
#include "dashboard/CpuTerrain.h"
#include "dashboard/CpuView.h"
#include "dashboard/GlassFilm.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace
{
double seconds()
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Arguments: look, component height (the frame is about 5.35 times as wide).
void CpuViewFrame (benchmark::State& state)
{
    tonewell::brasslark::CpuView view ({ seconds, [] { return 41000.0; } });
    tonewell::brasslark::CpuView::Inputs in { 1440, (int) state.range (1), 1.0f, (int) state.range (0), 3, false, false, 0.2f };
    view.render (in, true);
    std::vector<double> ms;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        view.render (in, true);
        ms.push_back (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count());
    }
    std::sort (ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
}
BENCHMARK (CpuViewFrame)->ArgsProduct ({ { 0, 1, 2 }, { 270, 540 } })->Unit (benchmark::kMillisecond);

void CpuWorldGeneration (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (tonewell::brasslark::CpuTerrain::generate ((int) state.range (0), 1234u));
}
BENCHMARK (CpuWorldGeneration)->DenseRange (0, 2)->Unit (benchmark::kMillisecond);

// Argument: pixel scale x 10, on the display box of the BrassLark dashboard.
void GlassTexture (benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (tonewell::brasslark::glassTexture (436, 195, (float) state.range (0) / 10.0f));
}
BENCHMARK (GlassTexture)->Arg (10)->Arg (20)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    return runGuiBenchmarks (argc, argv);
}
