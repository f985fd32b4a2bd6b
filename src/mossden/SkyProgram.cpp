/*
 * Compiles the sky shader for whichever GLSL dialect the context offers, and draws it to the
 * current framebuffer or to a temporary one that is read back. A build replaces the GL objects of
 * the previous one, and after a failed build drawing quietly does nothing. The off-screen path
 * goes through the ordinary draw, so both give the same picture for the same uniforms. Release has
 * to run while the context is still current.
 */
#include "mossden/SkyProgram.h"

#include "gl/GlProgram.h"
#include "shaders/ShaderLoader.h"

namespace tonewell::mossden
{
using namespace juce::gl;

namespace
{
// The order must match the enum in the header, because build() pairs them by index: entry 2,
// "uTravel", fills uniforms[travel].
const char* const uniformNames[] = { "uOrigin", "uSize", "uTravel", "uSpeed", "uWarp", "uFocus", "uRoll", "uSlide",
                                     "uDrift", "uCloudDrift", "uShine", "uCloudShine" };
} // namespace

SkyProgram::SkyProgram()
{
    for (auto& u : uniforms)
        u = -1;
}

// Makes no GL calls, so the objects must already have been deleted through release().
SkyProgram::~SkyProgram() = default;

std::string SkyProgram::headerFor (int major, int minor)
{
    return major > 3 || (major == 3 && minor >= 2) ? "#version 150\n" : "";
}

std::string SkyProgram::vertexSource (const std::string& source, const std::string& header)
{
    if (header.empty())
        return source;
    // The header goes in front because a #version line must precede all other code. A varying
    // leaves the vertex stage, hence "out" here and "in" in the fragment stage.
    return header + replaceAll (replaceAll (source, "attribute", "in"), "varying", "out");
}

std::string SkyProgram::fragmentSource (const std::string& source, const std::string& header)
{
    if (header.empty())
        return source;
    // The 1.50 core language has no gl_FragColor, so the colour goes to an output of our own,
    // declared just after the version line.
    auto text = replaceAll (source, "varying", "in");
    text = replaceAll (text, "texture2D", "texture");
    text = replaceAll (text, "gl_FragColor", "fragColor");
    return header + "out  vec4 fragColor;\n" + text;
}

bool SkyProgram::build (const std::string& vertex, const std::string& fragment, const std::string& header, std::string& error)
{
    release();
    program = gl::linkProgram (vertexSource (vertex, header), fragmentSource (fragment, header), error, { { "position", 0 } });
    if (program == 0)
        return false;
    // A uniform that the linker dropped as unused gets location -1, which glUniform calls ignore
    // without an error.
    for (int i = 0; i < count; ++i)
        uniforms[i] = glGetUniformLocation (program, uniformNames[i]);
    positionAttribute = glGetAttribLocation (program, "position");
    // Ordered for a triangle strip, so four points cover the whole of clip space from -1 to 1.
    static const GLfloat corners[] = { -1, -1, 1, -1, -1, 1, 1, 1 };
    glGenBuffers (1, &vertexBuffer);
    glBindBuffer (GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData (GL_ARRAY_BUFFER, sizeof (corners), corners, GL_STATIC_DRAW);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    // A core profile draws nothing without a bound vertex array.
    if (glGenVertexArrays != nullptr)
        glGenVertexArrays (1, &vertexArray);
    return true;
}

bool SkyProgram::buildEmbedded (std::string& error)
{
    GLint major = 0, minor = 0;
    glGetIntegerv (GL_MAJOR_VERSION, &major);
    glGetIntegerv (GL_MINOR_VERSION, &minor);
    if (glGetError() != GL_NO_ERROR)
    {
        // A 2.x context knows neither query; its version string starts with the numbers.
        const auto* version = reinterpret_cast<const char*> (glGetString (GL_VERSION));
        // For a string starting "2.1" this reads 2, then 1 from the text after the first point. An
        // error flag left by an earlier GL call also leads here.
        major = version != nullptr ? juce::String (version).getIntValue() : 2;
        minor = version != nullptr ? juce::String (version).fromFirstOccurrenceOf (".", false, false).getIntValue() : 0;
    }
    return build (shaders::load ("mossden/sky.vert", {}), shaders::load ("mossden/sky.frag", {}), headerFor (major, minor), error);
}

void SkyProgram::draw (const SkyUniforms& u, int x, int y, int w, int h, float ox, float oy, float sw, float sh)
{
    if (program == 0)
        return;
    // Remembered because renderOffscreen() reads back exactly this rectangle.
    lastViewport[0] = x;
    lastViewport[1] = y;
    lastViewport[2] = w;
    lastViewport[3] = h;
    glViewport (x, y, w, h);
    glUseProgram (program);
    glUniform2f (uniforms[origin], ox, oy);
    glUniform2f (uniforms[size], sw, sh);
    glUniform1f (uniforms[travel], u.travel);
    glUniform1f (uniforms[speed], u.speed);
    glUniform1f (uniforms[warp], u.warp);
    glUniform1f (uniforms[focus], u.focus);
    glUniform1f (uniforms[roll], u.roll);
    glUniform1f (uniforms[slide], u.slide);
    glUniform4f (uniforms[drift], u.drift[0], u.drift[1], u.drift[2], u.drift[3]);
    glUniform2f (uniforms[cloudDrift], u.cloudDrift[0], u.cloudDrift[1]);
    glUniform1f (uniforms[shine], u.shine);
    glUniform1f (uniforms[cloudShine], u.cloudShine);
    // Bound before the attribute set-up, since the vertex array is what records the enabled
    // attribute and its pointer.
    if (vertexArray != 0)
        glBindVertexArray (vertexArray);
    glBindBuffer (GL_ARRAY_BUFFER, vertexBuffer);
    if (positionAttribute >= 0)
    {
        glEnableVertexAttribArray ((GLuint) positionAttribute);
        glVertexAttribPointer ((GLuint) positionAttribute, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    }
    glDrawArrays (GL_TRIANGLE_STRIP, 0, 4);
    if (positionAttribute >= 0)
        glDisableVertexAttribArray ((GLuint) positionAttribute);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    if (vertexArray != 0)
        glBindVertexArray (0);
    glUseProgram (0);
}

std::vector<uint8_t> SkyProgram::renderOffscreen (const SkyUniforms& u, int w, int h, float ox, float oy, float sw, float sh)
{
    if (program == 0 || w < 1 || h < 1)
        return {};
    // The caller's framebuffer need not be number 0, so it is noted here and bound again before
    // the temporary one is deleted.
    GLint previous = 0;
    glGetIntegerv (GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0, colour = 0;
    glGenFramebuffers (1, &framebuffer);
    glGenRenderbuffers (1, &colour);
    glBindRenderbuffer (GL_RENDERBUFFER, colour);
    glRenderbufferStorage (GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    std::vector<uint8_t> pixels;
    if (glCheckFramebufferStatus (GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
    {
        draw (u, 0, 0, w, h, ox, oy, sw, sh);
        pixels.resize ((size_t) w * (size_t) h * 4);
        // Rows must be tightly packed to fit the vector: with an alignment of 8 left over from
        // elsewhere, a row 3 pixels wide would take 16 bytes instead of 12.
        glPixelStorei (GL_PACK_ALIGNMENT, 1);
        glReadPixels (lastViewport[0], lastViewport[1], lastViewport[2], lastViewport[3], GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    glBindFramebuffer (GL_FRAMEBUFFER, (GLuint) previous);
    glDeleteFramebuffers (1, &framebuffer);
    glDeleteRenderbuffers (1, &colour);
    return pixels;
}

void SkyProgram::release()
{
    if (vertexArray != 0)
        glDeleteVertexArrays (1, &vertexArray);
    if (vertexBuffer != 0)
        glDeleteBuffers (1, &vertexBuffer);
    if (program != 0)
        glDeleteProgram (program);
    // Zeroed names make a second call do nothing, and they stop draw() until the next build.
    vertexArray = vertexBuffer = program = 0;
    positionAttribute = -1;
    for (auto& u : uniforms)
        u = -1;
}
} // namespace tonewell::mossden
