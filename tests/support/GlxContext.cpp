/*
 * Opens a connection to the X display and makes a GLX context current on a small pixel buffer. The
 * constructor goes from display to configuration, context and buffer; where a step fails it
 * records the reason and leaves the failure to the caller, without throwing. The destructor then
 * releases only the handles that were obtained.
 */
#include "GlxContext.h"

#include <GL/glx.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace tonewell::test
{
// Defined here so that the X and GLX headers, with macros such as None and Bool, do not reach
// those who include the class.
struct GlxContext::Handles
{
    Display* display = nullptr;
    GLXPbuffer buffer = 0;
    GLXContext context = nullptr;
};

namespace
{
using CreateContext = GLXContext (*) (Display*, GLXFBConfig, GLXContext, Bool, const int*);
constexpr int contextMajorVersion = 0x2091;   // GLX_CONTEXT_MAJOR_VERSION_ARB
constexpr int contextMinorVersion = 0x2092;   // GLX_CONTEXT_MINOR_VERSION_ARB
constexpr int contextProfileMask = 0x9126;    // GLX_CONTEXT_PROFILE_MASK_ARB
constexpr int coreProfileBit = 0x1;           // GLX_CONTEXT_CORE_PROFILE_BIT_ARB
constexpr int compatibilityProfileBit = 0x2;  // GLX_CONTEXT_COMPATIBILITY_PROFILE_BIT_ARB
} // namespace

GlxContext::GlxContext (Profile profile) : handles (std::make_unique<Handles>())
{
    auto& h = *handles;
    // Xvfb resets itself when its last client leaves and refuses connections meanwhile: a
    // context made just after another one closed tries again for a while.
    h.display = XOpenDisplay (nullptr);
    // At most 50 tries 100 ms apart, about 5 s. With DISPLAY unset there is no server to wait for,
    // so the first failure is final.
    for (int tries = 0; h.display == nullptr && tries < 50 && std::getenv ("DISPLAY") != nullptr; ++tries)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
        h.display = XOpenDisplay (nullptr);
    }
    if (h.display == nullptr)
    {
        whyNot = "no X display";
        return;
    }

    const int attributes[] = { GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                               GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_ALPHA_SIZE, 8,
                               GLX_DEPTH_SIZE, 24, None };
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig (h.display, DefaultScreen (h.display), attributes, &count);
    if (configs == nullptr || count == 0)
    {
        whyNot = "no pixel-buffer configuration";
        return;
    }
    // The handle is copied out before the array is freed; XFree releases only the list, not the
    // configuration.
    const GLXFBConfig config = configs[0];
    XFree (configs);

    auto create = reinterpret_cast<CreateContext> (
        glXGetProcAddressARB (reinterpret_cast<const GLubyte*> ("glXCreateContextAttribsARB")));
    if (create == nullptr)
    {
        whyNot = "no glXCreateContextAttribsARB";
        return;
    }

    const bool core = profile == Profile::core32;
    // Asks for core 3.2 or compatibility 2.1. The driver may return a later version that is
    // compatible with the one asked for.
    const int contextAttributes[] = { contextMajorVersion, core ? 3 : 2, contextMinorVersion, core ? 2 : 1,
                                      contextProfileMask, core ? coreProfileBit : compatibilityProfileBit, None };
    h.context = create (h.display, config, nullptr, True, contextAttributes);
    // The buffer only gives the context something to be current on; GlHarness draws into a
    // framebuffer of its own size.
    const int bufferAttributes[] = { GLX_PBUFFER_WIDTH, 16, GLX_PBUFFER_HEIGHT, 16, None };
    h.buffer = glXCreatePbuffer (h.display, config, bufferAttributes);
    if (h.context == nullptr || h.buffer == 0
        || ! glXMakeContextCurrent (h.display, h.buffer, h.buffer, h.context))
        whyNot = "the context could not be made current";
}

GlxContext::~GlxContext()
{
    auto& h = *handles;
    if (h.display == nullptr)
        return;
    // Released first, because a context that is still current is not really destroyed until it
    // stops being so.
    glXMakeContextCurrent (h.display, None, None, nullptr);
    if (h.context != nullptr)
        glXDestroyContext (h.display, h.context);
    if (h.buffer != 0)
        glXDestroyPbuffer (h.display, h.buffer);
    XCloseDisplay (h.display);
}
} // namespace tonewell::test
