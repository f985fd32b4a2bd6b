// The Solvane scene on the GPU. Frames: the world flying on, a step of a sixtieth of a second
// between frames, drawn at 1672 x 941 at quality level 0 (full scale) and level 2 (half
// scale); the headline is each frame's wall-clock time with the pipeline drained (glFinish),
// beside the GL_TIME_ELAPSED query's figure, medians of 300. Governed: the quality governor
// fed by this machine's frames of the moving world, its settled level and rate. Build: the
// scene's programs, generated textures and objects. Light set: thirteen full-stage layers
// loaded, cropped and resampled by the loader thread and uploaded, at art scale 1.
// Run under xvfb-run; without a display every benchmark says so and skips.
#include "solvane/world/Governor.h"
#include "solvane/world/SolvaneDrive.h"
#include "solvane/world/SolvaneGl.h"
#include "solvane/world/SolvaneGlScene.h"

#include "GlHarness.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace tonewell;
using namespace tonewell::solvane;
using namespace juce::gl;

namespace
{
// The world as the amp runs it, stepped a sixtieth of a second a frame: the storm of CLEAN
// with the tuner listening, a hard pick every second and a half (lightning), the wheel
// turned now and then. The frame's inputs come from the world's state as the world's own
// scene takes them; the quality level is the caller's.
struct MovingWorld
{
    MovingWorld()
    {
        world.setLit (true);
        world.settle (1, false);
    }

    const SceneFrame& next (int level)
    {
        world.setSteer ((frames / 300) % 4 == 1 ? 0.5f : 0.0f);
        world.hear (frames % 90 == 0 ? 0.4f : 0.02f, 1.0f);
        world.step (1.0 / 60.0);
        ++frames;
        SolvaneGlScene::frameFrom (world.state(), frame);
        frame.level = level;
        return frame;
    }

    SolvaneDrive world { SolvaneView::Options {}, SceneMaker {} };
    SceneFrame frame;
    long frames = 0;
};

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

void drivenFrames (benchmark::State& state)
{
    Bench bench (1672, 941);
    if (! bench.ready)
    {
        state.SkipWithError ("no OpenGL scene here");
        return;
    }
    const int level = (int) state.range (0);
    MovingWorld moving;
    for (int i = 0; i < 16; ++i)
    {
        bench.gl.drawFrame (1672, 941, moving.next (level), {});
        bench.gl.countFrame();
    }
    glFinish();
    GLuint query = 0;
    glGenQueries (1, &query);
    std::vector<double> wall, gpu;
    for (auto _ : state)
    {
        const auto& frame = moving.next (level);
        const auto start = std::chrono::steady_clock::now();
        glBeginQuery (GL_TIME_ELAPSED, query);
        bench.gl.drawFrame (1672, 941, frame, {});
        bench.gl.countFrame();
        glEndQuery (GL_TIME_ELAPSED);
        glFinish();
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        GLuint64 ns = 0;
        glGetQueryObjectui64v (query, GL_QUERY_RESULT, &ns);
        wall.push_back (seconds * 1e3);
        gpu.push_back ((double) ns * 1e-6);
        state.SetIterationTime (seconds);
    }
    glDeleteQueries (1, &query);
    const auto median = [] (std::vector<double>& v) {
        std::sort (v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["wall_median_ms"] = median (wall);
    state.counters["gpu_median_ms"] = median (gpu);
    state.counters["scene_w"] = bench.gl.sceneWidth();
    state.counters["scene_h"] = bench.gl.sceneHeight();
}
BENCHMARK (drivenFrames)->ArgName ("level")->Arg (0)->Arg (2)->Iterations (300)->UseManualTime()->Unit (benchmark::kMillisecond);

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
    MovingWorld moving;
    GLuint query = 0;
    glGenQueries (1, &query);
    std::vector<double> frameSeconds;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        glBeginQuery (GL_TIME_ELAPSED, query);
        bench.gl.drawFrame (1672, 941, moving.next (governor.level), {});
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
