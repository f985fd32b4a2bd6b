/*
 * Opens the X display, picks a framebuffer configuration, creates a core context and a 16 x 16
 * pixel buffer and makes them current on the calling thread. A step that fails leaves the object
 * usable but not current, so callers check isCurrent() before using GL.
 */
#include "devtools/GalleryGlContext.h"

#include <GL/glx.h>

namespace tonewell::devtools
{
struct GalleryGlContext::Handles
{
    Display* display = nullptr;
    GLXContext context = nullptr;
    GLXPbuffer buffer = 0;
    bool current = false;
};

GalleryGlContext::GalleryGlContext() : handles (std::make_unique<Handles>())
{
    auto& h = *handles;
    h.display = XOpenDisplay (nullptr);
    if (h.display == nullptr)
        return;
    const int attributes[] = { GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_RED_SIZE, 8,
                               GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_ALPHA_SIZE, 8, GLX_DEPTH_SIZE, 24, None };
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig (h.display, DefaultScreen (h.display), attributes, &count);
    if (configs == nullptr || count == 0)
        return;
    const GLXFBConfig config = configs[0];
    // Frees only the array; the configuration copied from it stays usable.
    XFree (configs);

    using CreateContext = GLXContext (*) (Display*, GLXFBConfig, GLXContext, Bool, const int*);
    auto create = reinterpret_cast<CreateContext> (
        glXGetProcAddressARB (reinterpret_cast<const GLubyte*> ("glXCreateContextAttribsARB")));
    if (create == nullptr)
        return;
    // GLX_CONTEXT_MAJOR_VERSION_ARB 3, GLX_CONTEXT_MINOR_VERSION_ARB 2, the core profile.
    const int version[] = { 0x2091, 3, 0x2092, 2, 0x9126, 0x1, None };
    h.context = create (h.display, config, nullptr, True, version);
    const int size[] = { GLX_PBUFFER_WIDTH, 16, GLX_PBUFFER_HEIGHT, 16, None };
    h.buffer = glXCreatePbuffer (h.display, config, size);
    // The order matters: the context is made current only if both it and the buffer exist.
    h.current = h.context != nullptr && h.buffer != 0 && glXMakeContextCurrent (h.display, h.buffer, h.buffer, h.context);
}

GalleryGlContext::~GalleryGlContext()
{
    auto& h = *handles;
    // Without a display nothing else was created. With one, the constructor may still have stopped
    // early, hence the checks on each handle below.
    if (h.display == nullptr)
        return;
    // Released first, so that the context is not current when it is destroyed.
    glXMakeContextCurrent (h.display, None, None, nullptr);
    if (h.context != nullptr)
        glXDestroyContext (h.display, h.context);
    if (h.buffer != 0)
        glXDestroyPbuffer (h.display, h.buffer);
    XCloseDisplay (h.display);
}

bool GalleryGlContext::isCurrent() const
{
    return handles->current;
}
} // namespace tonewell::devtools
