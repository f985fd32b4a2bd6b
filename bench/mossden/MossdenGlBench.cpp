// The OpenGL sky's frame on this machine's GL (llvmpipe under xvfb-run): the glass at the
// design size (1368 x 241) and at half scale (684 x 120), flying at HI-GAIN with full steer,
// each frame finished before the next; milliseconds a frame and the rate that gives.
#include "GlHarness.h"
#include "mossden/SkyProgram.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
using namespace juce::gl;

void GlSkyFrame (benchmark::State& state)
{
    const float scale = (float) state.range (0) / 100.0f;
    const int w = juce::roundToInt (1368 * scale), h = juce::roundToInt (241 * scale);
    tonewell::test::GlHarness harness (w, h);
    if (! harness.failure().empty())
    {
        state.SkipWithError (("no OpenGL: " + harness.failure()).c_str());
        return;
    }
    tonewell::mossden::SkyProgram sky;
    std::string error;
    if (! sky.buildEmbedded (error))
    {
        state.SkipWithError (error.c_str());
        return;
    }
    harness.bind();
    tonewell::mossden::Flight flight;
    double total = 0;
    int frames = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        tonewell::mossden::stepFlight (flight, 1.0 / 60, 1.0f, 1.0f, {});
        sky.draw (tonewell::mossden::uniformsOf (flight), 0, 0, w, h, 0, 0, (float) w, 210 * scale);
        glFinish();
        total += std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
        ++frames;
    }
    const double ms = total / std::max (1, frames);
    state.counters["ms_per_frame"] = ms;
    state.counters["frames_per_second"] = 1000.0 / ms;
    sky.release();
}
} // namespace

BENCHMARK (GlSkyFrame)->Arg (100)->Arg (50)->Iterations (60)->Unit (benchmark::kMillisecond);
BENCHMARK_MAIN();
