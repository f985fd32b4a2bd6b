#pragma once

#include <juce_opengl/juce_opengl.h>

namespace tonewell::gl
{
// A vertex array for draws that compute everything from the vertex index: attribute 0 is
// one zero float per vertex ("aZero"), read from a new buffer of n zeros, so a core profile
// always has an enabled attribute. The shaders add aZero to a position to keep it active.
// Leaves no array or buffer bound; writes the buffer's name to buffer (delete both when
// done). GL thread, current context.
GLuint makeIndexVao (GLuint& buffer, int n);
} // namespace tonewell::gl
