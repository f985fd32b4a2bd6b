#include "devtools/TitanGallery.h"

#include "dashboard/DashLayout.h"
#include "gl/PixelImage.h"
#include "products/WherryProducts.h"

#include <juce_opengl/juce_opengl.h>

#include <GL/glx.h>

#include <cmath>

namespace tonewell::devtools
{
namespace
{
using namespace juce::gl;

// A core 3.2 context on an off-screen pixel buffer, current while it lives; failure() says
// why there is none.
class OffscreenContext
{
public:
    OffscreenContext()
    {
        display = XOpenDisplay (nullptr);
        if (display == nullptr)
        {
            why = "no X display";
            return;
        }
        const int attributes[] = { GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_RED_SIZE, 8,
                                   GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_ALPHA_SIZE, 8, None };
        int count = 0;
        GLXFBConfig* configs = glXChooseFBConfig (display, DefaultScreen (display), attributes, &count);
        if (configs == nullptr || count == 0)
        {
            why = "no pixel-buffer configuration";
            return;
        }
        const GLXFBConfig config = configs[0];
        XFree (configs);
        using Create = GLXContext (*) (Display*, GLXFBConfig, GLXContext, Bool, const int*);
        auto create = reinterpret_cast<Create> (glXGetProcAddressARB (reinterpret_cast<const GLubyte*> ("glXCreateContextAttribsARB")));
        const int contextAttributes[] = { 0x2091, 3, 0x2092, 2, 0x9126, 0x1, None }; // core 3.2
        context = create != nullptr ? create (display, config, nullptr, True, contextAttributes) : nullptr;
        const int bufferAttributes[] = { GLX_PBUFFER_WIDTH, 16, GLX_PBUFFER_HEIGHT, 16, None };
        buffer = glXCreatePbuffer (display, config, bufferAttributes);
        if (context == nullptr || buffer == 0 || ! glXMakeContextCurrent (display, buffer, buffer, context))
        {
            why = "no OpenGL 3.2 context";
            return;
        }
        juce::gl::loadFunctions();
    }

    ~OffscreenContext()
    {
        if (display == nullptr)
            return;
        glXMakeContextCurrent (display, None, None, nullptr);
        if (context != nullptr)
            glXDestroyContext (display, context);
        if (buffer != 0)
            glXDestroyPbuffer (display, buffer);
        XCloseDisplay (display);
    }

    const juce::String& failure() const { return why; }

private:
    Display* display = nullptr;
    GLXPbuffer buffer = 0;
    GLXContext context = nullptr;
    juce::String why;
};

juce::Image saying (int w, int h, const juce::String& text)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    g.setColour (juce::Colours::white);
    g.drawText (text, image.getBounds(), juce::Justification::centred);
    return image;
}

// The settled frame at design size, drawn into a framebuffer of its own.
juce::Image settledFrame (int w, int h, int gear, bool turbo, juce::String& why)
{
    auto drive = brasslark::titan()();
    if (! drive->buildGl())
    {
        why = drive->glError();
        return {};
    }
    GLuint framebuffer = 0, colour = 0;
    glGenFramebuffers (1, &framebuffer);
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    glGenTextures (1, &colour);
    glBindTexture (GL_TEXTURE_2D, colour);
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    drive->settle (gear, turbo);
    drive->render (w, h, framebuffer, 0, 0, 1.0f);
    std::vector<uint8_t> pixels;
    int pw = 0, ph = 0;
    juce::Image image;
    if (drive->readPixels (pixels, pw, ph))
        image = gl::imageFromPixels (pixels, pw, ph);
    drive->releaseGl();
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    glDeleteTextures (1, &colour);
    glDeleteFramebuffers (1, &framebuffer);
    return image;
}
} // namespace

void titanStates (std::vector<Shot>& shots)
{
    const auto& box = brasslark::copperWrenLayout().windscreen;
    const int w = (int) std::lround (box.width), h = (int) std::lround (box.height);
    const auto top = brasslark::titan()()->gearCount();
    struct State
    {
        const char* name;
        const char* caption;
        int gear;
        bool turbo;
    };
    const State states[] = {
        { "titan-gear1", "Titan world, CopperWren windscreen at design size: settled start of the drive in gear 1", 1, false },
        { "titan-top-turbo", "Titan world, CopperWren windscreen at design size: settled start in the top gear with TURBO",
          top, true },
    };
    OffscreenContext context;
    for (const auto& s : states)
    {
        juce::String why = context.failure();
        juce::Image image;
        if (why.isEmpty())
            image = settledFrame (w, h, s.gear, s.turbo, why);
        shots.push_back ({ s.name, s.caption, image.isValid() ? image : saying (w, h, "Titan GL view not drawn: " + why) });
    }
}
} // namespace tonewell::devtools
