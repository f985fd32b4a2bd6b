// Cost of drawing a world on the GPU (llvmpipe under xvfb-run here): wall-clock milliseconds
// a frame, from a drained pipeline to a drained one (glFinish), with the world driving on a
// sixtieth of a second between frames, the median of 300 after a settled start, at the
// design-size windscreen box and at render scale 0.5; beside it the timestamp queries'
// figure (which llvmpipe reads far below the wall); and the cost of building the world's GL
// objects once its terrain exists. Needs an X display; skips without one.
#include "worlds/plains/PlainsDrive.h"

#include "GlHarness.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

using namespace juce::gl;
using tonewell::brasslark::PlainsDrive;

namespace
{
// The blit lands in the harness's framebuffer object, never the pixel buffer's own.
tonewell::test::GlHarness& bench()
{
    static tonewell::test::GlHarness harness (1440, 270);
    return harness;
}

GLuint blitTarget()
{
    bench().bind();
    GLint name = 0;
    glGetIntegerv (GL_FRAMEBUFFER_BINDING, &name);
    return (GLuint) name;
}

PlainsDrive& plains()
{
    static const auto drive = [] {
        auto d = std::make_unique<PlainsDrive> (3);
        d->placeAt (31500.0, 3000.0, 0.0);
        return d;
    }();
    return *drive;
}

// One render timed two ways: milliseconds between two timestamp queries round it (the
// scene's own elapsed-time query runs inside them), and wall-clock milliseconds from a
// finished pipeline to a finished frame.
struct Timing
{
    double query, wall;
};

Timing timedFrame (PlainsDrive& d, int width, int height, float scale)
{
    const GLuint target = blitTarget();
    GLuint stamps[2] = {};
    glGenQueries (2, stamps);
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    glQueryCounter (stamps[0], GL_TIMESTAMP);
    d.render (width, height, target, 0, 0, scale);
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

// state.range (0): gear; 1: TURBO. From the settled pose the world drives on, a step of a
// sixtieth of a second before every frame (not timed); medians of 300 frames after 10 to
// warm up.
void drivenFrames (benchmark::State& state, float scale)
{
    if (! bench().failure().empty())
    {
        state.SkipWithError (("no OpenGL here: " + bench().failure()).c_str());
        return;
    }
    auto& d = plains();
    if (! d.buildGl())
    {
        state.SkipWithError (d.glError().c_str());
        return;
    }
    d.settle ((int) state.range (0), state.range (1) != 0);
    for (int i = 0; i < 10; ++i)
    {
        d.step (frameStep);
        timedFrame (d, 1440, 270, scale);
    }
    std::vector<double> query, wall;
    for (auto _ : state)
    {
        query.clear();
        wall.clear();
        for (int i = 0; i < 300; ++i)
        {
            d.step (frameStep);
            const auto t = timedFrame (d, 1440, 270, scale);
            query.push_back (t.query);
            wall.push_back (t.wall);
        }
        state.SetIterationTime (median (wall) * 1e-3);
    }
    state.counters["wall_ms"] = median (wall);
    state.counters["query_ms"] = median (query);
    state.counters["view_px"] = d.viewWidth() * d.viewHeight();
    d.releaseGl();
}

void buildGl (benchmark::State& state)
{
    if (! bench().failure().empty())
    {
        state.SkipWithError (("no OpenGL here: " + bench().failure()).c_str());
        return;
    }
    auto& d = plains();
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

BENCHMARK_CAPTURE (drivenFrames, full, 1.0f)->Name ("plains/frame-1440x270")->Args ({ 1, 0 })->Args ({ 3, 1 })
    ->UseManualTime()->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (drivenFrames, half, 0.5f)->Name ("plains/frame-1440x270-scale-0.5")->Args ({ 1, 0 })->Args ({ 3, 1 })
    ->UseManualTime()->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (buildGl)->Name ("plains/build-gl")->Unit (benchmark::kMillisecond)->Iterations (5);

BENCHMARK_MAIN();
