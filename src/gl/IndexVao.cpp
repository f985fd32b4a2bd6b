/*
 * Builds the vertex array and its buffer of zeros.
 */
#include "gl/IndexVao.h"

#include <algorithm>
#include <vector>

namespace tonewell::gl
{
using namespace juce::gl;

GLuint makeIndexVao (GLuint& buffer, int n)
{
    // At least one float, so that n of 0 or less still gives the buffer some storage.
    const std::vector<float> zeros ((size_t) std::max (n, 1), 0.0f);
    GLuint array = 0;
    glGenVertexArrays (1, &array);
    glBindVertexArray (array);
    glGenBuffers (1, &buffer);
    glBindBuffer (GL_ARRAY_BUFFER, buffer);
    glBufferData (GL_ARRAY_BUFFER, (GLsizeiptr) (zeros.size() * sizeof (float)), zeros.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray (0);
    // Records the currently bound buffer in the vertex array, which is why unbinding it below
    // loses nothing.
    glVertexAttribPointer (0, 1, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray (0);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    return array;
}
} // namespace tonewell::gl
