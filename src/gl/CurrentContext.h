#pragma once

namespace tonewell::gl
{
// True when an OpenGL context is current on the calling thread, whoever made it (JUCE's
// context or a test's own).
bool contextIsCurrent();
} // namespace tonewell::gl
