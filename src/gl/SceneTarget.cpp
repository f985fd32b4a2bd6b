/*
 * Owns an off-screen framebuffer and copies its pixels out. prepare allocates the storage and has
 * clearOnce give it defined contents; blitTo and readPixels pass the target to the static blit and
 * read, which take any framebuffer. release sets the names and the size back to 0, so a later
 * prepare starts afresh.
 */
#include "gl/SceneTarget.h"

#include <juce_opengl/juce_opengl.h>

namespace tonewell::gl
{
using namespace juce::gl;

void SceneTarget::prepare (int w, int h)
{
    // An unchanged target returns before any GL call, so the caller cannot count on it being bound
    // after prepare.
    if (fbo != 0 && w == targetWidth && h == targetHeight)
        return;
    // The names are made once; a resize gives the same names new storage.
    if (fbo == 0)
    {
        glGenFramebuffers (1, &fbo);
        glGenTextures (1, &colourTex);
        glGenRenderbuffers (1, &depthBuffer);
    }
    glBindTexture (GL_TEXTURE_2D, colourTex);
    // A null pointer allocates without filling, so the contents are undefined until clearOnce.
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // GL's default minifying filter wants mipmaps, and with only level 0 the texture could not be
    // sampled properly.
    filterLinearClamped();
    glBindTexture (GL_TEXTURE_2D, 0);
    glBindRenderbuffer (GL_RENDERBUFFER, depthBuffer);
    glRenderbufferStorage (GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindRenderbuffer (GL_RENDERBUFFER, 0);
    glBindFramebuffer (GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colourTex, 0);
    glFramebufferRenderbuffer (GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    targetWidth = w;
    targetHeight = h;
    // Clearing an incomplete framebuffer would raise a GL error.
    if (glCheckFramebufferStatus (GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        clearOnce();
}

void SceneTarget::clearOnce()
{
    GLfloat clearColour[4] = {};
    GLfloat clearDepth = 1;
    GLboolean colourMask[4] = {}, depthMask = GL_TRUE;
    // glClear obeys the clear values, write masks and scissor, so these are saved, opened up for
    // the whole target and put back afterwards.
    glGetFloatv (GL_COLOR_CLEAR_VALUE, clearColour);
    glGetFloatv (GL_DEPTH_CLEAR_VALUE, &clearDepth);
    glGetBooleanv (GL_COLOR_WRITEMASK, colourMask);
    glGetBooleanv (GL_DEPTH_WRITEMASK, &depthMask);
    const bool scissor = glIsEnabled (GL_SCISSOR_TEST) == GL_TRUE;
    glDisable (GL_SCISSOR_TEST);
    glColorMask (GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask (GL_TRUE);
    glClearColor (0, 0, 0, 0);
    glClearDepth (1.0);
    glClear (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor (clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    glClearDepth (clearDepth);
    glColorMask (colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
    glDepthMask (depthMask);
    if (scissor)
        glEnable (GL_SCISSOR_TEST);
}

void SceneTarget::release()
{
    // Names are tested one by one and zeroed, so a second release makes no GL call.
    if (fbo != 0)
        glDeleteFramebuffers (1, &fbo);
    fbo = 0;
    if (colourTex != 0)
        glDeleteTextures (1, &colourTex);
    colourTex = 0;
    if (depthBuffer != 0)
        glDeleteRenderbuffers (1, &depthBuffer);
    depthBuffer = 0;
    targetWidth = targetHeight = 0;
}

void SceneTarget::blitTo (unsigned destination, int x, int y, int width, int height) const
{
    blit (fbo, targetWidth, targetHeight, destination, x, y, width, height);
}

void SceneTarget::blit (unsigned source, int w, int h, unsigned destination, int x, int y, int width, int height)
{
    glBindFramebuffer (GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer (GL_DRAW_FRAMEBUFFER, destination);
    // GL takes corners, not sizes: 300 x 200 at (10, 20) ends at (310, 220). Only colour is
    // copied; GL does not allow linear filtering for depth.
    glBlitFramebuffer (0, 0, w, h, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // GL_FRAMEBUFFER sets the read and draw bindings together, so source does not stay bound for
    // reading.
    glBindFramebuffer (GL_FRAMEBUFFER, destination);
}

bool SceneTarget::readPixels (std::vector<uint8_t>& rgba, int& width, int& height) const
{
    if (fbo == 0)
        return false;
    read (fbo, targetWidth, targetHeight, rgba);
    width = targetWidth;
    height = targetHeight;
    return true;
}

void SceneTarget::read (unsigned source, int w, int h, std::vector<uint8_t>& rgba)
{
    // The casts keep the product out of int; 640 x 480 takes 1228800 bytes.
    rgba.resize ((size_t) w * (size_t) h * 4);
    // Only the read binding changes here, and it stays on source afterwards.
    glBindFramebuffer (GL_READ_FRAMEBUFFER, source);
    glPixelStorei (GL_PACK_ALIGNMENT, 1);
    glReadPixels (0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

void SceneTarget::filterLinearClamped()
{
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}
} // namespace tonewell::gl
