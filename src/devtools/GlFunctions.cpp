/*
 * Wraps JUCE's OpenGL loader in a plain function, callable without its header.
 */
#include <juce_opengl/juce_opengl.h>

namespace tonewell::devtools
{
void loadGlFunctions() { juce::gl::loadFunctions(); }
} // namespace tonewell::devtools
