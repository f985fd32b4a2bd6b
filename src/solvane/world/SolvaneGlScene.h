#pragma once

#include "solvane/world/CabinLightChoice.h"
#include "solvane/world/SolvaneGl.h"
#include "solvane/world/SolvaneScene.h"

#include <juce_opengl/juce_opengl.h>

#include <array>

namespace tonewell::solvane
{
// The world's OpenGL scene as the world object drives it: keeps its own framebuffer, looks
// after the cabin art (which light sets at which scale), turns the view into the frame's
// inputs, draws the world (a converging burst after a settle, sixteen frames unless a tool
// asks for fewer, else one frame),
// lays the cabin over it and blits the result to the host's framebuffer. GL thread only,
// but the destructor, which touches no GL.
class SolvaneGlScene final : public SolvaneScene
{
public:
    SolvaneGlScene (SolvaneView& view, SolvaneShared& shared, SolvaneView::Options&& art, int settledBurst = 16);

    bool build() override;
    std::string error() const override { return failure.empty() ? gl.errorText() : failure; }
    void release() override;
    void render (int width, int height, unsigned target, int x, int y, float scale, bool settled) override;
    bool showLast (int width, int height, unsigned target, int x, int y) override;
    void abandon() override { gl.abandonFrames(); }
    float gpuMilliseconds() const override { return gl.gpuMilliseconds(); }
    float lastGpuMilliseconds() const override { return gl.lastGpuMilliseconds(); }
    bool readPixels (std::vector<std::uint8_t>& rgba, int& width, int& height) override;
    int width() const override { return size[0]; }
    int height() const override { return size[1]; }
    void setSamples (int count) override { gl.setSceneRepeats (count); }
    bool isReady() const override;
    void setLiveFrame (bool live) override { cabinOn = live; }

    // The view's state as one frame's inputs.
    static void frameFrom (SolvaneView& view, SceneFrame& frame);

    SolvaneGl& drawing() { return gl; }

private:
    void uploadCraft();
    void cabinUpkeep (int width);
    void drawCabin (int width, int height);
    bool setComplete (int light) const;

    SolvaneView& view;
    SolvaneShared& shared;
    SolvaneView::Options art;
    SolvaneGl gl;
    SceneFrame frame;
    std::string failure;
    bool built = false, cabinOn = true;
    // The own framebuffer holds a whole picture of its size.
    bool pictureDrawn = false;
    GLuint framebuffer = 0, colour = 0;
    int size[2] {};
    int burst = 16;
    float scaleInUse = 0.0f;
    CabinLightWants wants;
};

// The scene maker the world object takes: a GL scene over the view, whose settled pictures
// converge over `settledBurst` frames (1 to 16; the products' sixteen by default).
SceneMaker glSceneMaker (int settledBurst = 16);

// The frames a settled picture converges over where the world is drawn for a user: sixteen,
// unless TONEWELL_WORLD_BURST names 1 to 16. Tests that open a Solvane still through a whole
// program, plug-in or the gallery ask for one: on a software renderer each frame of the
// burst costs seconds, and what they check of the picture (its size, its colours) is there
// from the first.
int settledBurstFromEnvironment();
} // namespace tonewell::solvane
