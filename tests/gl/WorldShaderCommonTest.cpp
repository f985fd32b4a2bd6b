// The include files every world shader shares, against a real context (llvmpipe under
// xvfb-run): the hashes give the processor's bits exactly, and the index-only vertex array
// with the full-screen sky triangle covers the whole target.
#include "gl/GlProgram.h"
#include "gl/IndexVao.h"
#include "shaders/ShaderLoader.h"
#include "worlds/WorldHash.h"

#include "GlHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace tonewell;
using namespace juce::gl;

namespace
{
#define SKIP_WITHOUT_GL(harness) \
    if (! (harness).failure().empty()) GTEST_SKIP() << "no OpenGL here: " << (harness).failure()

// The shaders below repeat this size as plain numbers: 128 for the centre, 256 for the row length
// and the divisor. They must change together.
constexpr int side = 256;

const std::string quadVertex = "#version 150\nin vec2 aPos;\nvoid main() { gl_Position = vec4 (aPos, 0.0, 1.0); }\n";

// Per pixel (x, y): the two halves of one ih, one hcell and one hs, over cells and indices
// that reach far from zero on both sides (negative cells wrap as unsigned).
const char* hashFragment = R"(
out vec4 result;
void main()
{
    ivec2 p = ivec2 (gl_FragCoord.xy);
    ivec2 cell = (p - 128) * 16777 + ivec2 (p.y, -p.x);
    uint mixed = ih (uint (cell.x) ^ (uint (cell.y) << 8u));
    result = vec4 (float (mixed >> 16u), float (mixed & 0xffffu),
                   hcell (cell, uint (p.x + 3 * p.y)),
                   hs (uint (p.y * 256 + p.x) * 977u, uint (p.x) ^ 0x5bd1e995u));
}
)";

// The fields stand in the order of the shader's output channels, red to alpha, and the comparison
// loop relies on that.
struct Expected
{
    // A float holds whole numbers exactly up to 2 to the 24th, so a 32-bit hash travels as two
    // 16-bit halves.
    float ihHigh, ihLow, cell, index;
};

Expected expectedAt (int x, int y)
{
    // The same sum as in the shader, with cz for its cell.y. At pixel (0, 0) both are -128 * 16777
    // = -2147456, so the grid includes negative cells.
    const int32_t cx = (x - 128) * 16777 + y, cz = (y - 128) * 16777 - x;
    // Cast to unsigned before the shift, so a negative cell wraps and drops its upper bits as a
    // GLSL uint does.
    const uint32_t mixed = worlds::ih ((uint32_t) cx ^ ((uint32_t) cz << 8));
    return { (float) (mixed >> 16), (float) (mixed & 0xffffu), worlds::hcell (cx, cz, (uint32_t) (x + 3 * y)),
             worlds::hs ((uint32_t) (y * 256 + x) * 977u, (uint32_t) x ^ 0x5bd1e995u) };
}

// Comparing bits is stricter than comparing floats: 0.0 and -0.0 count as different, and a NaN can
// equal itself.
uint32_t bitsOf (float v)
{
    uint32_t b;
    std::memcpy (&b, &v, sizeof b);
    return b;
}

// A float colour target of its own, bound while it lives.
struct FloatTarget
{
    GLuint framebuffer = 0, colour = 0;

    FloatTarget()
    {
        glGenTextures (1, &colour);
        glBindTexture (GL_TEXTURE_2D, colour);
        // 32-bit float channels keep values up to 65535 unrounded; an 8-bit target would clamp
        // them to 0..1.
        glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA32F, side, side, 0, GL_RGBA, GL_FLOAT, nullptr);
        // The default filter expects mipmaps, and this texture has a single level.
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glGenFramebuffers (1, &framebuffer);
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        // The harness in these tests is made 4 by 4, so the viewport has to be widened to the
        // whole float target.
        glViewport (0, 0, side, side);
    }
    ~FloatTarget()
    {
        // Deleting the bound framebuffer sets the binding back to 0, not to the harness's own
        // target.
        glDeleteFramebuffers (1, &framebuffer);
        glDeleteTextures (1, &colour);
    }
    // Both this and read() ask about the framebuffer bound at the moment, so nothing else may be
    // bound between construction and the last read.
    bool complete() const { return glCheckFramebufferStatus (GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE; }

    std::vector<float> read() const
    {
        // Rows arrive from the bottom up, the way gl_FragCoord.y counts, so row y here is the
        // shader's p.y without a flip.
        std::vector<float> pixels ((size_t) side * side * 4);
        glPixelStorei (GL_PACK_ALIGNMENT, 1);
        glReadPixels (0, 0, side, side, GL_RGBA, GL_FLOAT, pixels.data());
        return pixels;
    }
};

std::string common (const char* path)
{
    const auto text = shaders::load (path, {});
    // EXPECT and not ASSERT, because gtest's ASSERT returns without a value and this function
    // returns text.
    EXPECT_FALSE (text.empty()) << path;
    return text;
}
} // namespace

TEST (WorldShaderCommon, HashesMatchTheProcessorBitForBitOverAGrid)
{
    test::GlHarness harness (4, 4);
    SKIP_WITHOUT_GL (harness);

    // GLSL needs a function declared before it is called, so the includes come ahead of the main
    // that uses them.
    const std::string fragment = "#version 150\n" + common ("common/ih.glsl") + common ("common/hcell.glsl")
                                 + common ("common/hs.glsl") + hashFragment;
    std::string error;
    const GLuint program = gl::linkProgram (quadVertex, fragment, error, {});
    ASSERT_NE (program, 0u) << error;

    // Declared after the harness, so it is destroyed first, while the context still exists.
    FloatTarget target;
    ASSERT_TRUE (target.complete());
    harness.drawQuad (program);
    const auto pixels = target.read();
    glDeleteProgram (program);

    // Counting goes on past the fifth mismatch while the messages stop there: a broken hash would
    // otherwise print up to 262144 failures.
    int mismatches = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            const auto e = expectedAt (x, y);
            const float* got = &pixels[((size_t) y * side + (size_t) x) * 4];
            const float want[4] = { e.ihHigh, e.ihLow, e.cell, e.index };
            for (int k = 0; k < 4; ++k)
                if (bitsOf (got[k]) != bitsOf (want[k]) && ++mismatches <= 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << k << ": GPU " << got[k]
                                  << ", processor " << want[k];
        }
    EXPECT_EQ (mismatches, 0);
}

TEST (WorldShaderCommon, SmoothstepSlopeLinksAndPeaksMidway)
{
    test::GlHarness harness (4, 4);
    SKIP_WITHOUT_GL (harness);

    // dss (0.2, 0.6, x) at x = 0.4 + 0.6 (u - 0.5) across the target: 0 outside the edges,
    // 1.5 / 0.4 = 3.75 in the middle.
    const std::string fragment = "#version 150\n" + common ("common/dss.glsl")
                                 + "out vec4 c;\nvoid main() { float x = 0.4 + 0.6 * (gl_FragCoord.x / 256.0 - 0.5);\n"
                                   "c = vec4 (dss (0.2, 0.6, x), x, 0.0, 1.0); }\n";
    std::string error;
    const GLuint program = gl::linkProgram (quadVertex, fragment, error, {});
    ASSERT_NE (program, 0u) << error;
    FloatTarget target;
    harness.drawQuad (program);
    const auto pixels = target.read();
    glDeleteProgram (program);

    // x varies along a row alone, so the bottom row is enough. Pixels 0, 40 and 255 lie outside
    // the edges (40 gives 0.195, just short of 0.2), 127 and 128 straddle the middle, and 200 lies
    // on the falling side.
    for (const int x : { 0, 40, 127, 128, 200, 255 })
    {
        // The second channel carries the x the GPU really used, so the expected slope does not
        // depend on how it rounded the position.
        const float u = pixels[(size_t) x * 4 + 1];
        // The derivative of smoothstep is 6 t (1 - t) over the edge distance. Pixel 200 has x =
        // 0.570 and t = 0.925, which gives about 1.04.
        const double t = std::clamp ((u - 0.2) / 0.4, 0.0, 1.0);
        EXPECT_NEAR (pixels[(size_t) x * 4], 6.0 * t * (1.0 - t) / 0.4, 1e-4) << x;
    }
    EXPECT_NEAR (pixels[128 * 4], 3.75, 0.01);
    EXPECT_EQ (pixels[0], 0.0f);
}

TEST (WorldShaderCommon, IndexArrayDrawsTheSkyTriangleOverTheWholeTarget)
{
    test::GlHarness harness (32, 16);
    SKIP_WITHOUT_GL (harness);

    GLuint buffer = 0;
    const GLuint array = gl::makeIndexVao (buffer, 65536);
    ASSERT_NE (array, 0u);
    ASSERT_NE (buffer, 0u);
    // Starts at -1 so that a query which writes nothing cannot pass for an unbound 0.
    GLint bound = -1;
    glGetIntegerv (GL_VERTEX_ARRAY_BINDING, &bound);
    EXPECT_EQ (bound, 0);
    glGetIntegerv (GL_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ (bound, 0);
    glBindBuffer (GL_ARRAY_BUFFER, buffer);
    GLint bytes = 0;
    glGetBufferParameteriv (GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    // Four bytes for each of the 65536 indices.
    EXPECT_EQ (bytes, 65536 * 4);

    // Depth 1 passes a far-cleared depth buffer under LEQUAL, as the worlds draw their sky.
    const std::string fragment = "#version 150\nin vec2 vNdc;\nout vec4 c;\nvoid main() { c = vec4 (vNdc * 0.5 + 0.5, 0.0, 1.0); }\n";
    std::string error;
    const GLuint program = gl::linkProgram ("#version 150\n" + common ("common/sky.vert"), fragment, error, {});
    ASSERT_NE (program, 0u) << error;
    // The test sets up no vertex pointer, so array and program have to agree on location 0
    // beforehand.
    EXPECT_EQ (glGetAttribLocation (program, "aZero"), 0);

    harness.bind();
    // Cleared to alpha 0 while the shader writes alpha 1, so alpha tells covered pixels from
    // missed ones.
    glClearColor (0, 0, 0, 0);
    glClearDepth (1.0);
    glClear (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable (GL_DEPTH_TEST);
    // GL's default comparison, LESS, would reject depth 1 against a buffer cleared to 1.
    glDepthFunc (GL_LEQUAL);
    glUseProgram (program);
    glBindVertexArray (array);
    glDrawArrays (GL_TRIANGLES, 0, 3);
    glBindVertexArray (0);
    glDisable (GL_DEPTH_TEST);
    const auto pixels = harness.readPixels();

    for (int y = 0; y < harness.height(); ++y)
        for (int x = 0; x < harness.width(); ++x)
        {
            const uint8_t* p = &pixels[((size_t) y * (size_t) harness.width() + (size_t) x) * 4];
            // ASSERT stops at the first hole instead of reporting up to 512 pixels.
            ASSERT_EQ (p[3], 255) << "pixel (" << x << ", " << y << ") not covered";
            // The device position reaches the fragment: u = (x + 0.5) / width.
            EXPECT_NEAR (p[0], 255.0 * (x + 0.5) / harness.width(), 1.01) << x;
            // Storing in 8 bits rounds the value, hence the tolerance. The bottom row of 16
            // expects 255 * 0.5 / 16 = 7.97 and may read 8.
            EXPECT_NEAR (p[1], 255.0 * (y + 0.5) / harness.height(), 1.01) << y;
        }
    glDeleteProgram (program);
    glDeleteVertexArrays (1, &array);
    glDeleteBuffers (1, &buffer);
}
