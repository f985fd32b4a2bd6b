/*
 * Renders the Titan drive world offscreen in two settled states and appends one captioned picture
 * for each to the caller's list. The size comes from the CopperWren layout's windscreen box,
 * rounded to whole pixels. Each picture gets a newly made drive and its own framebuffer, whose
 * pixels are read back into an image. When no valid image comes back, a text picture of the same
 * size takes its place, so the list gains the same shots either way.
 */
#include "devtools/TitanGallery.h"

#include "devtools/OffscreenGl.h"

#include "dashboard/DashLayout.h"
#include "gl/PixelImage.h"
#include "products/WherryProducts.h"

#include <juce_opengl/juce_opengl.h>

#include <cmath>

namespace tonewell::devtools
{
namespace
{
using namespace juce::gl;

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
    // The null data only reserves the storage; the drive's render call fills it.
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    drive->settle (gear, turbo);
    drive->render (w, h, framebuffer, 0, 0, 1.0f);
    std::vector<uint8_t> pixels;
    int pw = 0, ph = 0;
    juce::Image image;
    if (drive->readPixels (pixels, pw, ph))
        image = gl::imageFromPixels (pixels, pw, ph);
    // The pixels have been copied into the image by now, so the GL objects can go.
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
    // This drive is made just to ask for its gear count and never builds any GL.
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
    for (const auto& s : states)
    {
        // A failure text here skips the GL work for this state and ends up in the placeholder.
        juce::String why = OffscreenGl::shared().failure();
        juce::Image image;
        if (why.isEmpty())
            image = settledFrame (w, h, s.gear, s.turbo, why);
        shots.push_back ({ s.name, s.caption, image.isValid() ? image : saying (w, h, "Titan GL view not drawn: " + why) });
    }
}
} // namespace tonewell::devtools
