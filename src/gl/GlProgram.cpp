/*
 * Builds GL programs from source text and turns driver failures into readable strings. linkProgram
 * creates the program, has compileShader attach the vertex and then the fragment stage, binds the
 * attribute locations and links. A failure at any of these steps deletes the program and returns
 * 0.
 */
#include "gl/GlProgram.h"

#include "gl/CurrentContext.h"

namespace tonewell::gl
{
using namespace juce::gl;

namespace
{
constexpr GLsizei longestLog = 2048;

std::string glString (GLenum name)
{
    // glGetString gives null on an error, and a std::string must not be built from null.
    const auto* text = reinterpret_cast<const char*> (glGetString (name));
    return text == nullptr ? std::string ("?") : std::string (text);
}

std::string shaderLog (GLuint shader)
{
    char log[longestLog] = {};
    GLsizei length = 0;
    glGetShaderInfoLog (shader, longestLog, &length, log);
    // The reported length leaves out the terminator; the clamp keeps the string inside the buffer
    // whatever the driver writes there.
    return std::string (log, (size_t) juce::jlimit (0, (int) longestLog, (int) length));
}

std::string programLog (GLuint program)
{
    char log[longestLog] = {};
    GLsizei length = 0;
    glGetProgramInfoLog (program, longestLog, &length, log);
    return std::string (log, (size_t) juce::jlimit (0, (int) longestLog, (int) length));
}
} // namespace

std::string describeRenderer()
{
    if (! contextIsCurrent())
        return {};
    return glString (GL_RENDERER) + " / " + glString (GL_VENDOR) + " / " + glString (GL_VERSION);
}

bool compileShader (std::string& error, GLuint program, GLenum type, const std::string& source)
{
    const GLuint shader = glCreateShader (type);
    const GLchar* text = source.c_str();
    const auto length = (GLint) source.size();
    glShaderSource (shader, 1, &text, &length);
    glCompileShader (shader);

    GLint compiled = GL_FALSE;
    glGetShaderiv (shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE)
        glAttachShader (program, shader);
    else
        error = (type == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + shaderLog (shader);

    // An attached shader lives on with its program.
    glDeleteShader (shader);
    return compiled == GL_TRUE;
}

GLuint linkProgram (const std::string& vertex, const std::string& fragment, std::string& error,
                    const std::vector<Attribute>& attributes)
{
    const GLuint program = glCreateProgram();
    // The || stops at the first failing stage, so error names that one and the fragment source is
    // not compiled after a vertex failure.
    if (! compileShader (error, program, GL_VERTEX_SHADER, vertex)
        || ! compileShader (error, program, GL_FRAGMENT_SHADER, fragment))
    {
        glDeleteProgram (program);
        return 0;
    }

    // Bindings take effect at the next link, so they come before glLinkProgram. Names that the
    // shaders do not use are ignored.
    glBindAttribLocation (program, 0, "aPos");
    glBindAttribLocation (program, 0, "aZero");
    for (const auto& attribute : attributes)
        glBindAttribLocation (program, (GLuint) attribute.location, attribute.name);

    glLinkProgram (program);
    GLint linked = GL_FALSE;
    glGetProgramiv (program, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE)
        return program;

    // The log belongs to the program and has to be read before the delete.
    error = "link: " + programLog (program);
    glDeleteProgram (program);
    return 0;
}
} // namespace tonewell::gl
