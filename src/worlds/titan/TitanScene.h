#pragma once

#include "gl/GpuFrameTimer.h"
#include "shaders/ShaderLoader.h"
#include "worlds/titan/TitanRendering.h"
#include "worlds/titan/TitanWorld.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tonewell::copperwren
{
// The titan world on OpenGL 3.2: the horizon profile, the sea and sky, buoys, rotor spray,
// drizzle and the capsule glass with its streaks and drops, rendered at a scale into a
// target of its own and stretched onto the host's framebuffer. Shader texts come from the
// embedded resources with the constants of TitanPrologues. GL thread only, with the context
// current; reads the world on the same thread.
class TitanScene : public TitanRendering
{
public:
    // finder: where shader sources come from (the embedded table unless a test swaps one).
    explicit TitanScene (TitanWorld& world, shaders::Finder finder = shaders::find);
    ~TitanScene() override;

    bool build() override;
    const std::string& error() const override { return failure; }
    void release() override;
    void render (int width, int height, unsigned target, int x, int y, float scale) override;
    float frameMs() const override { return timer.smoothedMs(); }
    // The latest single measurement, unsmoothed (-1 before one); for benchmarks.
    float lastFrameMs() const { return timer.latestMs(); }
    bool readPixels (std::vector<uint8_t>& rgba, int& width, int& height) override;
    int viewWidth() const override { return targetWidth; }
    int viewHeight() const override { return targetHeight; }
    void setDraws (int n) override { draws = n; }

    // The passes of a frame, in drawing order.
    enum Pass { profilePass, scenePass, buoyPass, sprayPass, drizzlePass, glassPass, glassMarksPass, blitPass, passCount };
    // With on, each render drains the pipeline after every pass and keeps the wall time
    // each took (ms, summed over the frame's draws); for benchmarks and for tracing a slow
    // frame. Off by default: the drains cost what the queries do not.
    void timePasses (bool on) { passTiming = on; }
    const std::array<double, passCount>& passMs() const { return passTimes; }

    // The horizon profile of the last frame, 1024 x 6 RGBA rows bottom-up; false before a
    // build.
    bool readProfile (std::vector<uint8_t>& rgba) const;
    // Every GL name the scene holds is 0 (nothing built, or all released).
    bool holdsNothing() const;

private:
    enum Program { profile, scene, buoy, spray, drizzle, glass, glassDrop, glassTrail, programCount };

    std::string loadShader (const char* path, const std::vector<shaders::Prologue>& prologues, bool& ok) const;
    bool compile (Program which, const char* vertexPath, const std::vector<shaders::Prologue>& vertexPrologues,
                  const char* fragmentPath, const std::vector<shaders::Prologue>& fragmentPrologues);
    void makeTextures();
    void makeProfileTarget();
    void makeGlassBuffers();
    void makeQueries();
    bool sizeTarget (int iw, int ih);
    void draw (int iw, int ih);
    int fillDrops (double aspect);
    int fillTrails (double aspect);
    void passDone (Pass pass);

    TitanWorld& world;
    shaders::Finder finder;
    std::array<unsigned, programCount> programs {};
    unsigned noiseTex = 0, rippleTex = 0;
    unsigned profileTex = 0, profileFbo = 0;
    unsigned indexVao = 0, indexBuffer = 0;
    unsigned dropVao = 0, dropVbo = 0, trailVao = 0, trailVbo = 0;
    std::vector<float> dropStaging, trailStaging;
    unsigned targetFbo = 0, targetTex = 0;
    int targetWidth = 0, targetHeight = 0;
    int draws = 1;
    // Probes the scene shader takes along a ripple lookup's footprint: 1 where the texture
    // filters anisotropically itself.
    int rippleProbes = 1;
    bool passTiming = false;
    std::array<double, passCount> passTimes {};
    double passStart = 0;
    gl::GpuFrameTimer timer;
    std::string failure;
};
} // namespace tonewell::copperwren
