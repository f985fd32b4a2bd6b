/*
 * Sets up a colour texture and a depth buffer as an off-screen framebuffer in a context of its
 * own, for tests to draw into and read back. The constructor leaves that framebuffer bound.
 * drawQuad() draws into whatever is bound, so a test that has bound another calls bind() first,
 * while readPixels() binds the harness's own.
 */
#include "GlHarness.h"

namespace tonewell::test
{
using namespace juce::gl;

GlHarness::GlHarness (int width, int height, GlxContext::Profile profile)
    : context (profile), w (width), h (height)
{
    // Without a current context no GL function may be called; the destructor makes the same check.
    if (! context.failure().empty())
        return;

    juce::gl::loadFunctions();
    glGenFramebuffers (1, &framebuffer);
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);

    glGenTextures (1, &colour);
    glBindTexture (GL_TEXTURE_2D, colour);
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has a single level, and the default filter expects mipmaps, which would leave it
    // incomplete for sampling.
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);

    glGenRenderbuffers (1, &depth);
    glBindRenderbuffer (GL_RENDERBUFFER, depth);
    glRenderbufferStorage (GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer (GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);

    const float corners[] = { -1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f };
    glGenVertexArrays (1, &quadArray);
    glBindVertexArray (quadArray);
    glGenBuffers (1, &quadBuffer);
    glBindBuffer (GL_ARRAY_BUFFER, quadBuffer);
    glBufferData (GL_ARRAY_BUFFER, sizeof (corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray (0);
    glVertexAttribPointer (0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray (0);
    bind();
}

GlHarness::~GlHarness()
{
    if (! context.failure().empty())
        return;
    // The context member is destroyed after this body, so it still exists for these calls.
    glDeleteBuffers (1, &quadBuffer);
    glDeleteVertexArrays (1, &quadArray);
    glDeleteRenderbuffers (1, &depth);
    glDeleteTextures (1, &colour);
    glDeleteFramebuffers (1, &framebuffer);
}

void GlHarness::bind()
{
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    glViewport (0, 0, w, h);
}

std::vector<uint8_t> GlHarness::readPixels()
{
    std::vector<uint8_t> pixels ((size_t) w * (size_t) h * 4);
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    // Rows must be packed without gaps to fit w * h * 4 bytes: with an alignment of 8, a row of 3
    // pixels would take 16 bytes instead of 12.
    glPixelStorei (GL_PACK_ALIGNMENT, 1);
    glReadPixels (0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

void GlHarness::drawQuad (GLuint program)
{
    glUseProgram (program);
    glBindVertexArray (quadArray);
    glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray (0);
}
} // namespace tonewell::test
