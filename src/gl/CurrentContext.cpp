/*
 * Asks GLX for the calling thread's current context, so another thread's context does not count.
 */
#include "gl/CurrentContext.h"

#include <GL/glx.h>

namespace tonewell::gl
{
bool contextIsCurrent()
{
    return glXGetCurrentContext() != nullptr;
}
} // namespace tonewell::gl
