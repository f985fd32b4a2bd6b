// Cost of drawing the ice world on the GPU (llvmpipe under xvfb-run here): wall-clock
// milliseconds a frame, from a drained pipeline to a drained one (glFinish), with the world
// driving on a sixtieth of a second between frames, the median of 300 after a settled start,
// in TinFinch's design-size windscreen box (1442 x 271) and at render scale 0.5; beside it
// the timestamp queries' figure (which llvmpipe reads far below the wall); and the cost of
// building the scene's GL objects (programs, textures, buffers) once its terrain exists.
// Needs an X display; skips without one.
#include "worlds/ice/IceDrive.h"

#include "GlHarness.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

using namespace juce::gl;
using tonewell::tinfinch::IceDrive;

namespace
{
// TinFinch's windscreen (1441.5 x 271 on the design stage) at design size, halves to even.
constexpr int boxWidth = 1442, boxHeight = 271;

// The blit lands in the harness's framebuffer object, never the pixel buffer's own.
tonewell::test::GlHarness& bench()
{
    static tonewell::test::GlHarness harness (boxWidth, boxHeight);
    return harness;
}

GLuint blitTarget()
{
    bench().bind();
    GLint name = 0;
    glGetIntegerv (GL_FRAMEBUFFER_BINDING, &name);
    return (GLuint) name;
}

IceDrive& ice()
{
    static const auto drive = [] {
        auto d = std::make_unique<IceDrive> (3);
        d->placeAt (31500.0, 3000.0, 0.0);
        return d;
    }();
    return *drive;
}

struct Timing
{
    double query, wall;
};

// One render timed two ways: milliseconds between two timestamp queries round it, and
// wall-clock milliseconds from a finished pipeline to a finished frame.
Timing timedFrame (IceDrive& d, float scale)
{
    const GLuint target = blitTarget();
    GLuint stamps[2] = {};
    glGenQueries (2, stamps);
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    glQueryCounter (stamps[0], GL_TIMESTAMP);
    d.render (boxWidth, boxHeight, target, 0, 0, scale);
    glQueryCounter (stamps[1], GL_TIMESTAMP);
    glFinish();
    const auto wall = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
    GLuint64 begin = 0, end = 0;
    glGetQueryObjectui64v (stamps[0], GL_QUERY_RESULT, &begin);
    glGetQueryObjectui64v (stamps[1], GL_QUERY_RESULT, &end);
    glDeleteQueries (2, stamps);
    return { (double) (end - begin) * 1e-6, wall };
}

// The world's step between frames: a 60 Hz display's.
constexpr double frameStep = 1.0 / 60.0;

double median (std::vector<double>& v)
{
    std::nth_element (v.begin(), v.begin() + (long) v.size() / 2, v.end());
    return v[v.size() / 2];
}

bool ready (benchmark::State& state)
{
    if (bench().failure().empty())
        return true;
    state.SkipWithError (("no OpenGL here: " + bench().failure()).c_str());
    return false;
}

// state.range (0): gear; 1: TURBO (the top gear with TURBO brings all 2600 flakes). From
// the settled pose the world drives on, a step of a sixtieth of a second before every frame
// (not timed); medians of 300 frames after 10 to warm up.
void drivenFrames (benchmark::State& state, float scale)
{
    if (! ready (state))
        return;
    auto& d = ice();
    if (! d.buildGl())
    {
        state.SkipWithError (d.glError().c_str());
        return;
    }
    d.settle ((int) state.range (0), state.range (1) != 0);
    for (int i = 0; i < 10; ++i)
    {
        d.step (frameStep);
        timedFrame (d, scale);
    }
    std::vector<double> query, wall;
    for (auto _ : state)
    {
        query.clear();
        wall.clear();
        for (int i = 0; i < 300; ++i)
        {
            d.step (frameStep);
            const auto t = timedFrame (d, scale);
            query.push_back (t.query);
            wall.push_back (t.wall);
        }
        state.SetIterationTime (median (wall) * 1e-3);
    }
    state.counters["wall_ms"] = median (wall);
    state.counters["query_ms"] = median (query);
    state.counters["scene_ms"] = d.frameMs();
    state.counters["view_px"] = d.viewWidth() * d.viewHeight();
    d.releaseGl();
}

void buildGl (benchmark::State& state)
{
    if (! ready (state))
        return;
    auto& d = ice();
    for (auto _ : state)
    {
        const bool built = d.buildGl();
        glFinish();
        benchmark::DoNotOptimize (built);
        state.PauseTiming();
        d.releaseGl();
        glFinish();
        state.ResumeTiming();
    }
}
} // namespace

BENCHMARK_CAPTURE (drivenFrames, full, 1.0f)->Name ("ice/frame-1442x271")->Args ({ 1, 0 })->Args ({ 3, 1 })
    ->UseManualTime()->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (drivenFrames, half, 0.5f)->Name ("ice/frame-1442x271-scale-0.5")->Args ({ 1, 0 })->Args ({ 3, 1 })
    ->UseManualTime()->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (buildGl)->Name ("ice/build-gl")->Unit (benchmark::kMillisecond)->Iterations (5);

BENCHMARK_MAIN();
