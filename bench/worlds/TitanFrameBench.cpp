// Cost of one titan frame at the CopperWren windscreen's design size and at half scale
// (adaptive scale off), and the program build, on the context xvfb-run gives (llvmpipe in
// CI). From the settled start the drive goes on, a step of a sixtieth of a second before
// every frame (not timed); the headline is the median wall-clock time of 300 frames, render
// and glFinish, beside the scene's own timer queries' median and the first frame's wall time.
#include "worlds/titan/TitanDrive.h"
#include "worlds/titan/TitanScene.h"

#include "GlHarness.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

using namespace tonewell::copperwren;
using namespace juce::gl;

namespace
{
constexpr int designWidth = 1325, designHeight = 222; // the windscreen box on the 1672 x 941 stage

struct Drawn
{
    TitanScene* scene = nullptr;
    std::unique_ptr<TitanDrive> drive;
};

Drawn makeDrive()
{
    Drawn d;
    d.drive = std::make_unique<TitanDrive> (3, [&d] (TitanWorld& world) {
        auto scene = std::make_unique<TitanScene> (world);
        d.scene = scene.get();
        return scene;
    });
    return d;
}

GLuint bound()
{
    GLint name = 0;
    glGetIntegerv (GL_FRAMEBUFFER_BINDING, &name);
    return (GLuint) name;
}

void titanFrame (benchmark::State& state)
{
    const float scale = (float) state.range (0) / 100.0f;
    tonewell::test::GlHarness harness (designWidth, designHeight);
    if (! harness.failure().empty())
    {
        state.SkipWithError (("no OpenGL here: " + harness.failure()).c_str());
        return;
    }
    auto d = makeDrive();
    if (! d.drive->buildGl())
    {
        state.SkipWithError (d.drive->glError().c_str());
        return;
    }
    d.drive->settle (3, true);
    const auto median = [] (std::vector<double>& v) {
        std::nth_element (v.begin(), v.begin() + (long) v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    std::vector<double> ms, wall;
    double firstMs = 0;
    for (auto _ : state)
    {
        ms.clear();
        wall.clear();
        // Each frame's query is read back at the start of the next; one more frame collects the last.
        for (int i = 0; i <= 300; ++i)
        {
            d.drive->step (1.0 / 60.0);
            const auto start = std::chrono::steady_clock::now();
            harness.bind();
            d.drive->render (designWidth, designHeight, bound(), 0, 0, scale);
            glFinish();
            const double took = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
            // The first frame also compiles the programs on a GL that does it at first use.
            if (i == 0)
                firstMs = took;
            else
                wall.push_back (took);
            if (i > 0 && d.scene->lastFrameMs() >= 0.0f)
                ms.push_back (d.scene->lastFrameMs());
        }
        if (! wall.empty())
            state.SetIterationTime (median (wall) * 1e-3);
    }
    if (! wall.empty())
        state.counters["wall_median_ms"] = median (wall);
    if (! ms.empty())
        state.counters["query_median_ms"] = median (ms);
    state.counters["first_frame_ms"] = firstMs;
    d.drive->releaseGl();
}
BENCHMARK (titanFrame)->Arg (100)->Arg (50)->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);

// Where a frame's time goes: the wall time of each pass with the pipeline drained between
// them, the median of a few settled frames per pass.
void titanPasses (benchmark::State& state)
{
    const float scale = (float) state.range (0) / 100.0f;
    tonewell::test::GlHarness harness (designWidth, designHeight);
    if (! harness.failure().empty())
    {
        state.SkipWithError ("no OpenGL here");
        return;
    }
    auto d = makeDrive();
    if (! d.drive->buildGl())
    {
        state.SkipWithError (d.drive->glError().c_str());
        return;
    }
    d.drive->settle (3, true);
    d.scene->timePasses (true);
    static const char* const names[] = { "profile", "scene", "buoys", "spray", "drizzle", "glass", "glass_marks", "blit" };
    std::vector<std::vector<double>> ms (TitanScene::passCount);
    for (auto _ : state)
        for (int i = 0; i < 9; ++i)
        {
            harness.bind();
            d.drive->render (designWidth, designHeight, bound(), 0, 0, scale);
            for (size_t p = 0; p < ms.size(); ++p)
                ms[p].push_back (d.scene->passMs()[p]);
        }
    for (size_t p = 0; p < ms.size(); ++p)
    {
        auto& v = ms[p];
        std::nth_element (v.begin(), v.begin() + (long) v.size() / 2, v.end());
        state.counters[std::string (names[p]) + "_ms"] = v[v.size() / 2];
    }
    d.drive->releaseGl();
}
BENCHMARK (titanPasses)->Arg (100)->Arg (50)->Iterations (1)->Unit (benchmark::kSecond);

void titanProgramBuild (benchmark::State& state)
{
    tonewell::test::GlHarness harness (16, 16);
    if (! harness.failure().empty())
    {
        state.SkipWithError ("no OpenGL here");
        return;
    }
    auto d = makeDrive();
    d.drive->settle (1, false); // the textures are made before the clock starts
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (d.drive->buildGl());
        glFinish();
        state.PauseTiming();
        d.drive->releaseGl();
        state.ResumeTiming();
    }
}
BENCHMARK (titanProgramBuild)->Iterations (3)->Unit (benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
