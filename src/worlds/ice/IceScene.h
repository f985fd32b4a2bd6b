#pragma once

#include "gl/GpuFrameTimer.h"
#include "gl/SceneTarget.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tonewell::tinfinch
{
class IceWorld;
struct IceFrame;

// Draws the ice with OpenGL 3.2 core: eight nested terrain rings round the camera with
// heights from the terrain textures, the steel structures as instanced meshes, the black
// sky with Jupiter and Io, the glow of the lamps and the falling snow. Renders off-screen at
// the render scale and copies the picture into the host's framebuffer.
//
// Threads: every call runs on the GL thread with the scene's context current (build, render,
// release, readPixels); the CPU data it draws is the world's and survives a release, so a
// build in a new context regenerates nothing. GL names are kept as plain unsigned ints so
// that this header needs no GL.
class IceScene
{
public:
    // Where shader texts come from: the embedded sources with their includes expanded by
    // default; tests may hand in others.
    using SourceLoader = std::function<std::string (const char* path)>;
    // Told of every draw call of a frame: the pass ("terrain", "steel", "sky", "glow",
    // "snow"), its vertices per instance and its instances. For tests and benchmarks.
    using DrawWatch = std::function<void (const char* pass, int vertices, int instances)>;

    explicit IceScene (IceWorld& world);
    // The owner releases the GL objects first, on the GL thread.
    ~IceScene();

    IceScene (const IceScene&) = delete;
    IceScene& operator= (const IceScene&) = delete;

    // Generates the terrain if needed, then creates every program, texture, buffer and
    // query; false with error() naming what failed, and then nothing is left allocated.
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
    // Draws a frame 1..16 times (a load multiplier); returns max (n, 1).
    int setDraws (int n);
    int draws() const { return samples; }

    void setSourceLoader (SourceLoader loader);
    void watchDraws (DrawWatch watch);
    bool built() const { return terrainProgram != 0; }
    // True when no GL object of the scene exists.
    bool holdsNothing() const;
    // Whether the GL times frames with queries (else by glFinish every 60th frame).
    bool timesWithQueries() const { return timer.usesQueries(); }
    // Whether structures and glow can be drawn (instanced attributes are available).
    bool instances() const { return instancing; }

private:
    struct Ring
    {
        unsigned ebo = 0;
        int indexCount = 0;
        int holeX = -1, holeZ = -1;
        double cellSize = 1;
        double originX = 0, originZ = 0;
    };

    bool buildPrograms();
    bool linkScene (unsigned& program, const char* name, const char* vertexPath, const char* fragmentPath,
                    const char* vertexDefine, const char* fragmentDefine);
    void buildTextures();
    void buildTerrainGrid();
    void buildSteel();
    void buildTimers();

    void draw (const IceFrame& frame);
    void drawTerrain (const IceFrame& frame);
    void drawSteel (const IceFrame& frame);
    void drawSky (const IceFrame& frame);
    void drawGlow (const IceFrame& frame);
    void drawSnow (const IceFrame& frame);
    void setTerrain (unsigned program, const IceFrame& frame);
    void setAtmosphere (unsigned program, const IceFrame& frame);
    void updateRing (size_t ring, int holeX, int holeZ);
    void updateInstances (int baseX, int baseZ);
    void drew (const char* pass, int vertices, int instances);

    IceWorld* world;
    SourceLoader loadSource;
    DrawWatch watch;
    std::string failure;

    unsigned terrainProgram = 0, steelProgram = 0, skyProgram = 0, snowProgram = 0, glowProgram = 0;
    unsigned heightTex = 0, gradTex1 = 0, gradTex2 = 0, detailTex = 0;

    unsigned gridVao = 0, gridBuffer = 0;
    std::vector<uint16_t> fullIndices, scratchIndices;
    std::array<Ring, 8> rings {};

    unsigned steelVao = 0, steelBuffer = 0;
    std::array<int, 4> steelFirst {}, steelCount {};
    std::array<unsigned, 4> instanceBuffers {};
    std::array<int, 4> instanceCounts {};
    std::array<std::vector<float>, 4> instanceLists;
    int instanceBaseX = 0x7fffffff, instanceBaseZ = 0x7fffffff;
    int steelCellAt = -1, glowCellAt = -1;
    bool instancing = false;
    std::array<std::vector<std::array<float, 4>>, 4> lamps;
    unsigned glowVao = 0;

    unsigned indexVao = 0, indexBuffer = 0;

    gl::SceneTarget sceneTarget;
    gl::GpuFrameTimer timer;

    int samples = 1;
};
} // namespace tonewell::tinfinch
