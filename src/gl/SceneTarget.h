#pragma once

#include <cstdint>
#include <vector>

namespace tonewell::gl
{
// A scene's off-screen target: a framebuffer with an RGBA8 colour texture and a 24-bit depth
// renderbuffer, made on first use, resized when the size changes and then cleared once to
// transparent black, with the caller's clear values, masks and scissor left as they were.
//
// Threads: every call runs on the GL context thread with the owner's context current. GL
// names are plain unsigned ints so that this header needs no GL.
class SceneTarget
{
public:
    // Makes or resizes the target to w x h; leaves it bound when it changed.
    void prepare (int w, int h);
    // Deletes the framebuffer, texture and renderbuffer (no GL call when none exist).
    void release();

    // Copies the whole target, linearly filtered, to (x, y, x + width, y + height) of
    // framebuffer destination, which is left bound.
    void blitTo (unsigned destination, int x, int y, int width, int height) const;
    // Copies framebuffer source's (0, 0, w, h) like blitTo.
    static void blit (unsigned source, int w, int h, unsigned destination, int x, int y, int width, int height);
    // The target, RGBA rows bottom up; false (arguments untouched) when there is none.
    bool readPixels (std::vector<uint8_t>& rgba, int& width, int& height) const;
    // Reads framebuffer source's (0, 0, w, h) into rgba, rows bottom up.
    static void read (unsigned source, int w, int h, std::vector<uint8_t>& rgba);
    // Linear filtering and edge clamping for the bound 2D texture, as a target's colour has.
    static void filterLinearClamped();

    unsigned framebuffer() const { return fbo; }
    int width() const { return targetWidth; }
    int height() const { return targetHeight; }
    bool holdsNothing() const { return fbo == 0 && colourTex == 0 && depthBuffer == 0; }

private:
    void clearOnce();

    unsigned fbo = 0, colourTex = 0, depthBuffer = 0;
    int targetWidth = 0, targetHeight = 0;
};
} // namespace tonewell::gl
