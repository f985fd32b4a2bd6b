#pragma once

#include "GlxContext.h"

#include <juce_opengl/juce_opengl.h>

#include <cstdint>
#include <vector>

namespace tonewell::test
{
// A GL test bench: a context of its own with JUCE's GL functions loaded, and a framebuffer
// object of the asked size to draw into and read back. Tests skip when failure() is set.
class GlHarness
{
public:
    GlHarness (int width, int height, GlxContext::Profile profile = GlxContext::Profile::core32);
    ~GlHarness();

    const std::string& failure() const { return context.failure(); }
    int width() const { return w; }
    int height() const { return h; }

    // Binds the framebuffer and its viewport.
    void bind();

    // The framebuffer's RGBA bytes, rows bottom up as GL reads them.
    std::vector<uint8_t> readPixels();

    // Draws a full-viewport quad with the program (attribute 0 "aPos", -1..1) in its own
    // vertex array, as a core profile asks.
    void drawQuad (GLuint program);

private:
    GlxContext context;
    int w, h;
    GLuint framebuffer = 0, colour = 0, depth = 0, quadArray = 0, quadBuffer = 0;
};
} // namespace tonewell::test
