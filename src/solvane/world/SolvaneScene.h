#pragma once

#include "solvane/world/SolvaneView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tonewell::solvane
{
// The OpenGL half of the Solvane world, as the world object drives it. The scene is made
// with the view it draws and the shared block (cabin instruments, flash), and owns every GL
// object. All calls but the destructor come on the GL thread with the context current; the
// destructor must not touch GL (release has run before the context went).
class SolvaneScene
{
public:
    virtual ~SolvaneScene() = default;

    // Builds programs, textures, meshes and the art loader; false leaves the reason in error().
    virtual bool build() = 0;
    virtual std::string error() const = 0;
    // Frees every GL object and stops the art loader; safe when nothing was built.
    virtual void release() = 0;
    // Draws the world into (x, y, width, height) of the target framebuffer. settled: a settle
    // came since the last render, so the picture converges at once (snap the view's
    // phenomenon weights first). Draws nothing unless built and the size is positive.
    virtual void render (int width, int height, unsigned target, int x, int y, float scale, bool settled) = 0;
    // Any thread: renders in flight and to come stop early, drawing no whole picture, until
    // the next build (the host is closing).
    virtual void abandon() {}
    // Copies the last picture render drew, when it was drawn at this width and height, into
    // (x, y) of the target framebuffer; false (nothing drawn) otherwise.
    virtual bool showLast (int width, int height, unsigned target, int x, int y)
    {
        (void) width, (void) height, (void) target, (void) x, (void) y;
        return false;
    }
    // Smoothed GPU ms a frame, and the last frame's (the governor's input); -1 before any.
    virtual float gpuMilliseconds() const = 0;
    virtual float lastGpuMilliseconds() const = 0;
    // Rows bottom-up, RGBA; false (arguments untouched) before the first render.
    virtual bool readPixels (std::vector<std::uint8_t>& rgba, int& width, int& height) = 0;
    // The world's own framebuffer size, 0 before the first render.
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Scene repeat count, already clamped to 1..9.
    virtual void setSamples (int count) = 0;
    // The cabin pass can draw (its light sets are on the GPU).
    virtual bool isReady() const = 0;
    // False for first frames: stills show the world without the cabin.
    virtual void setLiveFrame (bool live) = 0;
};

// Makes the scene of a world; the art slots are moved in. Message thread.
using SceneMaker = std::function<std::unique_ptr<SolvaneScene> (SolvaneView& view, SolvaneShared& shared,
                                                                SolvaneView::Options&& art)>;
} // namespace tonewell::solvane
