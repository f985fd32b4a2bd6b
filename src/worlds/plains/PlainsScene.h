#pragma once

#include "gl/GpuFrameTimer.h"
#include "gl/SceneTarget.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tonewell::brasslark
{
class PlainsWorld;
struct PlainsFrame;

// Draws the plains with OpenGL 3.2 core: nested square terrain grids round the camera with
// heights from the terrain textures, two instanced rock fields, the relics near the road, a
// sky with sun and two moons, and driving dust under TURBO. Renders off-screen at the render
// scale and copies the picture into the host's framebuffer.
//
// Threads: every call runs on the GL thread with the scene's context current (build, render,
// release, readPixels); the CPU data it draws is the world's and survives a release, so a
// build in a new context regenerates nothing. GL names are kept as plain unsigned ints so
// that this header needs no GL.
class PlainsScene
{
public:
    // Where shader texts come from: the embedded sources with their includes expanded by
    // default; tests may hand in others.
    using SourceLoader = std::function<std::string (const char* path)>;

    explicit PlainsScene (PlainsWorld& world);
    // The owner releases the GL objects first, on the GL thread.
    ~PlainsScene();

    PlainsScene (const PlainsScene&) = delete;
    PlainsScene& operator= (const PlainsScene&) = delete;

    // Generates the terrain if needed, then creates every program, texture, buffer and query;
    // false with error() naming the first program that failed.
    bool build();
    const std::string& error() const { return failure; }
    // Deletes every GL object; safe when nothing was built (and then makes no GL call).
    void release();
    // Draws one frame at width x scale by height x scale (each at least 2 px) into the scene's
    // own target and blits it to (x, y, x + width, y + height) of framebuffer target, which is
    // left bound. Nothing when a side is below 1 or nothing was built.
    void render (int width, int height, unsigned target, int x, int y, float scale);
    // Smoothed ms of recent frames; -1 before the first measurement.
    float frameMs() const { return timer.smoothedMs(); }
    // The target of the last render, RGBA rows bottom up; false (arguments untouched) when
    // there is none.
    bool readPixels (std::vector<uint8_t>& rgba, int& width, int& height);
    int viewWidth() const { return sceneTarget.width(); }
    int viewHeight() const { return sceneTarget.height(); }
    void setDraws (int n);
    int draws() const { return samples; }

    void setSourceLoader (SourceLoader loader);
    bool built() const { return terrainProgram != 0; }
    // Whether the GL times frames with queries (else by glFinish every 60th frame).
    bool timesWithQueries() const { return timer.usesQueries(); }

private:
    struct Level
    {
        double originX = 0, originZ = 0;
        unsigned ebo = 0;
        int indexCount = 0;
        int holeX = -1, holeZ = -1;
        double cellSize = 1;
    };

    bool buildPrograms();
    bool linkScene (unsigned& program, const char* name, const char* vertexPath, const char* fragmentPath,
                    const char* vertexDefine, const char* fragmentDefine);
    void buildTextures();
    void buildTerrainGrid();
    void buildMeshes();
    void buildTimers();

    void drawScene (const PlainsFrame& frame);
    void drawTerrain (const PlainsFrame& frame);
    void drawRocks (const PlainsFrame& frame);
    void drawRelics (const PlainsFrame& frame);
    void drawSky (const PlainsFrame& frame);
    void drawDust (const PlainsFrame& frame);
    void setShared (unsigned program, const PlainsFrame& frame);
    void updateRing (size_t level, int holeX, int holeZ);
    void updateRelicWindow (int firstX, int firstZ);

    PlainsWorld* world;
    SourceLoader loadSource;
    std::string failure;

    unsigned terrainProgram = 0, rockProgram = 0, relicProgram = 0, skyProgram = 0, dustProgram = 0;
    unsigned heightTex = 0, gradTex1 = 0, gradTex2 = 0, detailTex = 0;

    unsigned gridVao = 0, gridBuffer = 0, fullEbo = 0;
    int fullCount = 0;
    std::vector<uint16_t> gridIndices, scratchIndices;
    std::array<Level, 9> levels {};

    unsigned rockVao = 0, rockBuffer = 0;
    unsigned relicVao = 0, relicBuffer = 0;
    std::array<unsigned, 4> relicInstances {};
    bool relicsDrawable = false;
    int relicCellAttribute = -1;
    std::array<int, 4> relicFirst {}, relicCount {}, relicInstanceCount {};
    int relicWindowX = 0x7fffffff, relicWindowZ = 0x7fffffff;

    unsigned skyVao = 0, skyBuffer = 0;

    gl::SceneTarget sceneTarget;
    gl::GpuFrameTimer timer;

    int samples = 1;
};
} // namespace tonewell::brasslark
