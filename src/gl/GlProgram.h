#pragma once

#include <juce_opengl/juce_opengl.h>

#include <string>
#include <vector>

// Shader and program building for the worlds, with readable error texts. Every function
// runs on the thread whose GL context is current.
namespace tonewell::gl
{
// An extra vertex attribute binding for linkProgram.
struct Attribute
{
    const char* name;
    juce::int32 location;
};

// "renderer / vendor / version" of the current context; empty when none is current.
std::string describeRenderer();

// Compiles the source and attaches it to the program. On failure error is "vertex: " or
// "fragment: " followed by the compiler's log, and nothing is attached.
bool compileShader (std::string& error, GLuint program, GLenum type, const std::string& source);

// A linked program with "aPos" and "aZero" at location 0 plus the extra bindings; 0 with
// error set ("vertex: ", "fragment: " or "link: " and the log) on failure.
GLuint linkProgram (const std::string& vertex, const std::string& fragment, std::string& error,
                    const std::vector<Attribute>& attributes);
} // namespace tonewell::gl
