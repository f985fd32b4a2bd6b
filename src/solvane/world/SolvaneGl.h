#pragma once

#include "gl/GpuFrameTimer.h"
#include "solvane/world/CabinArtLoader.h"
#include "solvane/world/GlCabinLayers.h"
#include "solvane/world/GeneratedTextures.h"
#include "solvane/world/SceneFrame.h"

#include <juce_opengl/juce_opengl.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tonewell::solvane
{
// The OpenGL half of the Solvane world: every GPU object it draws with, built when a context
// starts and released before it ends, and the frame draw (craft, ray-marched scene, temporal
// resolve, window glass) plus the cabin layers over it. Everything runs on the GL thread with
// the context current; only the cabin art loader has a thread of its own.
class SolvaneGl
{
public:
    struct Program
    {
        GLuint id = 0;
        std::unordered_map<std::string, GLint> locations;
    };

    struct Target
    {
        GLuint texture = 0, framebuffer = 0;
    };

    struct GpuMesh
    {
        GLuint vertexArray = 0, indexBuffer = 0;
        std::array<GLuint, 5> buffers {};
        std::uint32_t indexCount = 0;
        float boundsMin[3] {}, boundsMax[3] {};
        bool glass = false;       // some vertex is glass
        unsigned strandChannels = 0; // bit c: a vertex of a strand channel c (1, 2, 5, 6, 7)
    };

    // A spinning part: its mesh turns about its own up axis (+z), tilted onto the axis, at
    // the pivot (metres in the craft's frame), rate turns a second.
    struct Piece
    {
        int mesh = -1;
        double pivot[3] {};
        double axis[3] { 0, 0, 1 };
        double rate = 0.0;
    };

    struct CraftGpu
    {
        int mainMesh = -1;
        std::vector<Piece> pieces;
        float chanA[32] {}, chanB[32] {};
        bool needsSecondPass = false;
        bool present = false;
    };

    SolvaneGl();
    ~SolvaneGl();
    SolvaneGl (const SolvaneGl&) = delete;
    SolvaneGl& operator= (const SolvaneGl&) = delete;

    // Before building: the cabin pictures (none: no cabin on the GPU), the noises the
    // textures are made from, and whether craft vertices go up as one interleaved buffer.
    void setPictureLoader (PictureLoader loader) { pictures = std::move (loader); }
    void setNoise (NoiseFunctions functions) { noise = functions; }
    // The world's own noises, the default.
    static NoiseFunctions worldNoise();
    void setInterleaved (bool on) { interleaved = on; }
    void setSeaDetailFine (bool on) { seaFine = on; }
    // Where shader texts come from (default: the embedded ones, includes expanded).
    using ShaderSource = std::function<std::string (const char* path)>;
    void setShaderSource (ShaderSource source) { shaderText = std::move (source); }
    // Caps the multisample count below what the GPU offers (1: never multisample craft).
    void limitSamples (int n) { sampleCap = std::max (1, n); }
    // Starts the temporal history over, as a moved window does.
    void forgetHistory() { historyValid = prevValid = false; }

    // Builds everything; false with errorText() set when it cannot (then nothing is left
    // allocated).
    bool buildScene();
    // Deletes every GPU object and stops the loader; safe on a partly built or empty scene.
    void releaseScene();
    const std::string& errorText() const { return error; }

    // Uploads one craft mesh of V 40-byte vertex records and I indices; its table index.
    int uploadMesh (const std::uint8_t* records, std::uint32_t vertexCount, const std::uint32_t* indices,
                    std::uint32_t indexCount, const float boundsMin[3], const float boundsMax[3]);
    // Makes a kind drawable with its main mesh and channel tables (8 x 4 floats each).
    void setCraftKind (int kind, int mainMesh, const float chanA[32], const float chanB[32]);
    // Adds a spinning part to a present kind.
    void addCraftPiece (int kind, const Piece& piece);
    bool craftKindPresent (int kind) const { return kind >= 0 && kind < 5 && kinds[(std::size_t) kind].present; }

    // The cached location of a uniform; -1 (asked once) when the program lacks it.
    static GLint uniform (Program& program, const char* name);

    // Draws one frame into the window rectangle of the bound output framebuffer of W x H.
    void drawFrame (int W, int H, const SceneFrame& frame, SubFrame sub);
    // Any thread: the frames in flight and to come stop after the scene band they are in
    // (their pictures are not whole), so a host that closes waits for no whole frame. A
    // build draws whole frames again.
    void abandonFrames() { abandoned = true; }
    bool framesAbandoned() const { return abandoned.load(); }
    // Draws the cabin's shown layers of the base set over the whole W x H output (drums
    // first, glass last), mixed toward the dirty and flash sets by the two shares. turns:
    // each layer's turn in degrees; drums: the note and sharp drums' positions in cells.
    void drawCabin (int W, int H, int baseLight, float dirtyShare, float flashShare,
                    const std::array<double, cabinLayerCount>& turns, const double drums[2]);
    void bindIndexArray() const;
    void setOutputFramebuffer (GLuint framebuffer) { output = framebuffer; }
    void countFrame() { ++frameCounter; }
    void resetFrameCounter() { frameCounter = 0; }

    // GPU frame timer: begin before the draw, end after the cabin.
    void beginGpuTimer();
    void endGpuTimer();
    float gpuMilliseconds() const { return timer.smoothedMs(); }
    float lastGpuMilliseconds() const { return timer.latestMs(); }
    bool timerQueries() const { return timer.usesQueries(); }

    void setSceneRepeats (int n) { repeats = std::clamp (n, 1, 9); }
    GlCabinLayers& cabin() { return layers; }
    const GlCabinLayers& cabinLayers() const { return layers; }
    CabinArtLoader& artLoader() { return loader; }
    const CabinArtLoader& artLoader() const { return loader; }

    // For hosts and tests.
    int sceneWidth() const { return sceneSize[0]; }
    int sceneHeight() const { return sceneSize[1]; }
    int sampleLimit() const { return maxSamples; }
    int craftSamples() const { return craftSampleCount; }
    bool hasMultisampleTarget() const { return craftMsFramebuffer != 0; }
    bool hasCraftTarget() const { return craftFramebuffer != 0; }
    // The window as fractions of the canvas: left, top, width, height.
    const double* window() const { return windowRect; }
    const Program& program (int i) const { return *programs[(std::size_t) i]; }

    // Craft samples wanted at each quality level, and the level table's scale.
    static double levelScale (int level);

private:
    bool buildProgram (Program& program, const char* vertexPath, const char* fragmentPath, const char* name,
                       const std::vector<std::pair<const char*, int>>& attributes);
    void makeTextures();
    bool makeTarget (Target& target, int w, int h);
    void makeCraftTarget (int w, int h);
    void deleteTarget (Target& target);
    void deleteTargets();
    void setWindowRows (GlCabinLayers::Rows rows);
    void setCamera (const SceneFrame& f, int W, int H, int wy, int wh);
    void drawCraftPass (const SceneFrame& f);
    // The glass over the window (x, y, w, h) of the W x H output, from the resolved history
    // of sw x sh.
    void drawGlass (int W, int H, const SceneFrame& f, std::array<int, 4> window, int sw, int sh);
    void drawCraft (GLuint program, int mesh, const double* rotation, const double* position, const CraftGpu& kind,
                    int pass, double scale, double phase, double fade, double jet);
    void refreshCorridor (const SceneFrame& f);
    // The scene pass over the sw x sh target; false when abandoned before its last band.
    bool drawSceneInBands (int sw, int sh);
    void cameraUniforms (Program& p, bool previous);

    PictureLoader pictures;
    NoiseFunctions noise;
    ShaderSource shaderText;
    int sampleCap = 64;
    bool interleaved = false, seaFine = false;
    std::string error;

    Program scene, resolve, glass, craft, cabinProgram;
    std::array<Program*, 5> programs { &scene, &resolve, &glass, &craft, &cabinProgram };
    GLuint indexArray = 0, indexBuffer = 0;
    GLuint noise2 = 0, noise3 = 0, glory = 0, corridor = 0;
    std::int64_t corridorUploaded = -1;
    int maxSamples = 1;

    double windowRect[4] { 0.0, 0.057385759829968117, 1.0, 0.6291179596174282 };
    bool historyValid = false;
    double cam[15] {}, prevCam[15] {};
    bool prevValid = false;
    Target sceneTarget, history[2], craftPrev, scratch[2];
    int historyIndex = 0;
    int sceneSize[2] {}, scratchSize[2] {};
    GLuint craftFramebuffer = 0, craftColour = 0, craftDepth = 0;
    GLuint craftMsFramebuffer = 0, craftMsColour = 0, craftMsDepth = 0;
    int craftSize[2] {};
    int craftSampleCount = 1;
    int craftScissor[4] {};
    bool craftDrawn = false, craftPrevValid = false, craftEnabled = false;
    int frameCounter = 0;
    int repeats = 1;
    std::atomic<bool> abandoned { false };
    GLuint output = 0;

    std::vector<GpuMesh> meshes;
    std::array<CraftGpu, 5> kinds {};

    CabinArtLoader loader;
    GlCabinLayers layers { loader };

    // Queries only: a GL without them leaves the frames untimed.
    gl::GpuFrameTimer timer;
    bool timerRunning = false;
};
} // namespace tonewell::solvane
