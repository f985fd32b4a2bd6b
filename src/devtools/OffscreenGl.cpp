/*
 * Brings up an OpenGL context through GLX in steps: display, configuration, context, pixel buffer,
 * make current, load functions. A step that fails writes its reason to whyNot and ends the
 * constructor, and the destructor releases what had been made by then.
 */
#include "devtools/OffscreenGl.h"

#include <GL/glx.h>

namespace tonewell::devtools
{
// Loads JUCE's GL entry points for the current context (GlFunctions.cpp: JUCE's GL header
// must not meet the GLX one).
void loadGlFunctions();

// Defined here so that the X and GLX types stay out of the header. Null or 0 means not made, which
// the destructor relies on.
struct OffscreenGl::Handles
{
    Display* display = nullptr;
    GLXPbuffer buffer = 0;
    GLXContext context = nullptr;
};

namespace
{
using CreateContext = GLXContext (*) (Display*, GLXFBConfig, GLXContext, Bool, const int*);
constexpr int contextMajorVersion = 0x2091; // GLX_CONTEXT_MAJOR_VERSION_ARB
constexpr int contextMinorVersion = 0x2092; // GLX_CONTEXT_MINOR_VERSION_ARB
constexpr int contextProfileMask = 0x9126;  // GLX_CONTEXT_PROFILE_MASK_ARB
constexpr int coreProfileBit = 0x1;         // GLX_CONTEXT_CORE_PROFILE_BIT_ARB
} // namespace

OffscreenGl::OffscreenGl() : handles (std::make_unique<Handles>())
{
    auto& h = *handles;
    h.display = XOpenDisplay (nullptr);
    if (h.display == nullptr)
    {
        whyNot = "no X display";
        return;
    }
    const int attributes[] = { GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_RED_SIZE, 8,
                               GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_ALPHA_SIZE, 8, None };
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig (h.display, DefaultScreen (h.display), attributes, &count);
    if (configs == nullptr || count == 0)
    {
        whyNot = "no pixel-buffer configuration";
        return;
    }
    // GLX sorts the matches by its own preference, so the first is taken. XFree releases the
    // array, not the configuration copied out of it.
    const GLXFBConfig config = configs[0];
    XFree (configs);
    auto create = reinterpret_cast<CreateContext> (
        glXGetProcAddressARB (reinterpret_cast<const GLubyte*> ("glXCreateContextAttribsARB")));
    if (create == nullptr)
    {
        whyNot = "no glXCreateContextAttribsARB";
        return;
    }
    const int contextAttributes[] = { contextMajorVersion, 3, contextMinorVersion, 2, contextProfileMask,
                                      coreProfileBit, None };
    h.context = create (h.display, config, nullptr, True, contextAttributes);
    // The buffer exists so that the context can be made current; pictures are drawn into
    // framebuffers of their own size, so 16 x 16 is enough.
    const int bufferAttributes[] = { GLX_PBUFFER_WIDTH, 16, GLX_PBUFFER_HEIGHT, 16, None };
    h.buffer = glXCreatePbuffer (h.display, config, bufferAttributes);
    if (h.context == nullptr || h.buffer == 0 || ! glXMakeContextCurrent (h.display, h.buffer, h.buffer, h.context))
    {
        whyNot = "the context could not be made current";
        return;
    }
    // Comes last, as the entry points are looked up for the context that is current.
    loadGlFunctions();
}

OffscreenGl& OffscreenGl::shared()
{
    // Built once, on the first caller's thread. A failed attempt is not repeated: later calls get
    // the same object with the same reason.
    static OffscreenGl context;
    return context;
}

OffscreenGl::~OffscreenGl()
{
    auto& h = *handles;
    if (h.display == nullptr)
        return;
    // The context is let go before it is destroyed, and the display closes last because the calls
    // before it go through that connection.
    glXMakeContextCurrent (h.display, None, None, nullptr);
    if (h.context != nullptr)
        glXDestroyContext (h.display, h.context);
    if (h.buffer != 0)
        glXDestroyPbuffer (h.display, h.buffer);
    XCloseDisplay (h.display);
}
} // namespace tonewell::devtools
