// The Solvane scene on the GPU. Frames: the settled world drawn again and again at 1672 x 941,
// at quality level 0 (full scale) and level 2 (half scale); each frame's GPU time comes from
// a GL_TIME_ELAPSED query and the median of 300 is reported as gpu_median_ms. Governed: the
// quality governor fed by this machine's frames, its settled level and rate. Build: the
// scene's programs, generated textures and objects. Light set: thirteen full-stage layers
// loaded, cropped and resampled by the loader thread and uploaded, at art scale 1.
// Run under xvfb-run; without a display every benchmark says so and skips.
#include "solvane/world/Governor.h"
#include "solvane/world/SolvaneGl.h"

#include "GlHarness.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

using namespace tonewell;
using namespace tonewell::solvane;
using namespace juce::gl;

namespace
{
SceneFrame benchFrame (int level)
{
    SceneFrame f;
    f.level = level;
    f.clock = 12.0;
    const float palette[19][3] = { { 0.97f, 0.66f, 0.38f }, { 0.94f, 0.44f, 0.13f }, { 1.0f, 0.9f, 0.7f },
        { 0.88f, 0.47f, 0.19f }, { 0.95f, 0.62f, 0.33f }, { 0.34f, 0.22f, 0.09f }, { 1.0f, 0.72f, 0.44f },
        { 0.56f, 0.29f, 0.13f }, { 0.99f, 0.75f, 0.48f }, { 0.78f, 0.46f, 0.24f }, { 1.08f, 0.8f, 0.52f },
        { 0.56f, 0.29f, 0.12f }, { 0.4f, 0.12f, 0.03f }, { 0.34f, 0.1f, 0.03f }, { 0.46f, 0.18f, 0.06f },
        { 0.68f, 0.34f, 0.12f }, { 0.62f, 0.33f, 0.14f }, { 0.9f, 0.6f, 0.33f }, { 0.58f, 0.36f, 0.24f } };
    std::copy (&palette[0][0], &palette[0][0] + 57, &f.palette[0][0]);
    f.glory = f.rays = f.billows = f.streaks = 1.0f;
    f.mammatus = 0.3f;
    const float sunK[4] { 0.18f, 0.45f, 0.9f, 1.0f };
    std::copy (sunK, sunK + 4, f.sunK);
    const double n = std::sqrt (0.35 * 0.35 + 0.22 * 0.22 + 1.0);
    f.sun[0] = 0.35 / n;
    f.sun[1] = 0.22 / n;
    f.sun[2] = 1.0 / n;
    return f;
}

// A scene drawing into the harness's framebuffer.
struct Bench
{
    test::GlHarness harness;
    SolvaneGl gl;
    bool ready = false;

    Bench (int w, int h) : harness (w, h)
    {
        if (! harness.failure().empty())
            return;
        ready = gl.buildScene();
        harness.bind();
        GLint fbo = 0;
        glGetIntegerv (GL_FRAMEBUFFER_BINDING, &fbo);
        gl.setOutputFramebuffer ((GLuint) fbo);
    }
    ~Bench()
    {
        if (ready)
            gl.releaseScene();
    }
};

void settledFrames (benchmark::State& state)
{
    Bench bench (1672, 941);
    if (! bench.ready)
    {
        state.SkipWithError ("no OpenGL scene here");
        return;
    }
    const auto frame = benchFrame ((int) state.range (0));
    for (int i = 0; i < 16; ++i)
    {
        bench.gl.drawFrame (1672, 941, frame, { i, true });
        bench.gl.countFrame();
    }
    glFinish();
    GLuint query = 0;
    glGenQueries (1, &query);
    std::vector<double> ms;
    for (auto _ : state)
    {
        glBeginQuery (GL_TIME_ELAPSED, query);
        bench.gl.drawFrame (1672, 941, frame, {});
        bench.gl.countFrame();
        glEndQuery (GL_TIME_ELAPSED);
        GLuint64 ns = 0;
        glGetQueryObjectui64v (query, GL_QUERY_RESULT, &ns);
        ms.push_back ((double) ns * 1e-6);
        state.SetIterationTime ((double) ns * 1e-9);
    }
    glDeleteQueries (1, &query);
    std::sort (ms.begin(), ms.end());
    state.counters["gpu_median_ms"] = ms.empty() ? 0.0 : ms[ms.size() / 2];
    state.counters["scene_w"] = bench.gl.sceneWidth();
    state.counters["scene_h"] = bench.gl.sceneHeight();
}
BENCHMARK (settledFrames)->ArgName ("level")->Arg (0)->Arg (2)->Iterations (300)->UseManualTime()->Unit (benchmark::kMillisecond);

// The governor driven by this machine's own frames: each frame's wall time and GPU time feed
// it, and the next frame is drawn at the level it chose. Reported: the level it holds at the
// end, and the frame rate over the last hundred frames.
void governedFrames (benchmark::State& state)
{
    Bench bench (1672, 941);
    if (! bench.ready)
    {
        state.SkipWithError ("no OpenGL scene here");
        return;
    }
    Governor governor;
    GLuint query = 0;
    glGenQueries (1, &query);
    std::vector<double> frameSeconds;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        glBeginQuery (GL_TIME_ELAPSED, query);
        bench.gl.drawFrame (1672, 941, benchFrame (governor.level), {});
        bench.gl.countFrame();
        glEndQuery (GL_TIME_ELAPSED);
        GLuint64 ns = 0;
        glGetQueryObjectui64v (query, GL_QUERY_RESULT, &ns);
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        governor.update (seconds, (double) ns * 1e-6);
        frameSeconds.push_back (seconds);
    }
    glDeleteQueries (1, &query);
    const std::size_t tail = std::min<std::size_t> (100, frameSeconds.size());
    double sum = 0.0;
    for (std::size_t i = frameSeconds.size() - tail; i < frameSeconds.size(); ++i)
        sum += frameSeconds[i];
    state.counters["settled_level"] = governor.level;
    state.counters["fps"] = sum > 0.0 ? (double) tail / sum : 0.0;
}
BENCHMARK (governedFrames)->Iterations (300)->Unit (benchmark::kMillisecond);

void sceneBuild (benchmark::State& state)
{
    test::GlHarness harness (16, 16);
    if (! harness.failure().empty())
    {
        state.SkipWithError ("no OpenGL here");
        return;
    }
    for (auto _ : state)
    {
        SolvaneGl gl;
        if (! gl.buildScene())
        {
            state.SkipWithError (gl.errorText().c_str());
            return;
        }
        glFinish();
        gl.releaseScene();
    }
}
BENCHMARK (sceneBuild)->Iterations (5)->Unit (benchmark::kMillisecond);

void lightSetLoad (benchmark::State& state)
{
    test::GlHarness harness (16, 16);
    if (! harness.failure().empty())
    {
        state.SkipWithError ("no OpenGL here");
        return;
    }
    // Full-stage layers, each opaque over a third of the canvas.
    PictureLoader pictures = [] (const std::string&, int, CabinPicture& out)
    {
        out.width = 3344;
        out.height = 1882;
        if (! out.pixels.resize (3344u * 1882u * 4u))
            return false;
        std::fill (out.pixels.data(), out.pixels.data() + out.pixels.size(), 0);
        for (int y = 1200; y < 1882; ++y)
            std::fill (out.pixels.data() + ((std::size_t) y * 3344) * 4, out.pixels.data() + ((std::size_t) y * 3344 + 3344) * 4, 200);
        return true;
    };
    for (auto _ : state)
    {
        CabinArtLoader loader;
        GlCabinLayers layers (loader);
        loader.start (pictures);
        layers.request (0, (float) state.range (0) / 4.0f);
        for (int i = 0; i < cabinLayerCount; ++i)
            layers.take (true);
        glFinish();
        loader.stop();
        layers.releaseAll();
    }
}
BENCHMARK (lightSetLoad)->ArgName ("scale_x4")->Arg (4)->Arg (2)->Iterations (3)->Unit (benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
