#pragma once

#include "mossden/SkyFlight.h"

#include <juce_opengl/juce_opengl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tonewell::mossden
{
// The sky's shader program on the current GL context: built from the GLSL 1.10 sources
// (turned into 1.50 by text on a 3.2 or later context), drawn as one quad over a viewport.
// GL thread of the context only.
class SkyProgram
{
public:
    SkyProgram();
    ~SkyProgram();

    // The version line for a context version: "#version 150\n" from 3.2 on, else empty.
    static std::string headerFor (int major, int minor);
    // The sources as a context of that header compiles them (unchanged without a header).
    static std::string vertexSource (const std::string& source, const std::string& header);
    static std::string fragmentSource (const std::string& source, const std::string& header);

    // Compiles and links the sources for the current context; false with `error` set.
    bool build (const std::string& vertex, const std::string& fragment, const std::string& header, std::string& error);
    // Builds the embedded "mossden/sky.vert" and "mossden/sky.frag" for the current context.
    bool buildEmbedded (std::string& error);

    // One draw into the viewport (x, y, w, h) with the windshield frame (origin, size), all in
    // pixels with y up. Nothing without a program.
    void draw (const SkyUniforms& u, int x, int y, int w, int h, float ox, float oy, float sw, float sh);

    // Renders one frame into an off-screen buffer of w x h and reads it back (RGBA, rows
    // bottom up); empty when the buffer cannot be made or there is no program.
    std::vector<uint8_t> renderOffscreen (const SkyUniforms& u, int w, int h, float ox, float oy, float sw, float sh);

    // Deletes the GL objects.
    void release();

    GLuint program = 0;
    GLuint vertexBuffer = 0, vertexArray = 0;
    GLint positionAttribute = -1;
    int lastViewport[4] {};

private:
    enum
    {
        origin, size, travel, speed, warp, focus, roll, slide, drift, cloudDrift, shine, cloudShine, count
    };
    GLint uniforms[count];
};
} // namespace tonewell::mossden
