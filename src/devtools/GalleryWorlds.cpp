/*
 * Poses each dashboard world and turns its rendered frames into gallery shots. The table in
 * worldStates gives one drive per world, and that drive passes through worldFrame up to three
 * times: at its start place, near an object, and in the top gear. A call to worldFrame builds the
 * GL side, poses, renders, reads back and releases, while the place set with placeAt belongs to
 * the drive and is chosen between calls. A null image stands for a missing frame, and the caller
 * then adds no shot.
 */
#include "devtools/GalleryWorlds.h"

#include "devtools/OffscreenGl.h"
#include "face/DashboardGeometry.h"
#include "gl/PixelImage.h"
#include "products/WherryProducts.h"

#include <juce_opengl/juce_opengl.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace tonewell::devtools
{
namespace
{
// The first call makes the shared context and leaves it current on the calling thread, so this has
// to come before any GL call here.
bool haveContext()
{
    return OffscreenGl::shared().failure().empty();
}

// A colour target for the world's blit: the pixel buffer's own framebuffer goes through the
// X server, which refuses that kind of drawable.
struct BlitTarget
{
    GLuint framebuffer = 0, colour = 0;

    // The colour buffer is the sole attachment, so this target suits a finished picture copied in,
    // not drawing that needs depth. The framebuffer is left bound.
    BlitTarget (int width, int height)
    {
        using namespace juce::gl;
        glGenRenderbuffers (1, &colour);
        glBindRenderbuffer (GL_RENDERBUFFER, colour);
        glRenderbufferStorage (GL_RENDERBUFFER, GL_RGBA8, width, height);
        glGenFramebuffers (1, &framebuffer);
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    }
    ~BlitTarget()
    {
        using namespace juce::gl;
        glBindFramebuffer (GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers (1, &framebuffer);
        glDeleteRenderbuffers (1, &colour);
    }
};
} // namespace

juce::Image worldFrame (brasslark::Drive& world, int width, int height, int gear, bool turbo)
{
    if (! haveContext())
        return {};
    juce::Image picture;
    if (world.buildGl())
    {
        // The pose is set in full on each call, because the same drive comes back for another
        // gear, and it is set before settle so that the world settles into it.
        world.setGear (gear);
        world.setTurbo (turbo);
        world.setHold (false);
        world.setLive (false);
        world.setSteer (0.0f);
        world.settle (gear, turbo);
        // The target lives inside this block, so its GL objects are deleted before releaseGl and
        // while the context is still current.
        const BlitTarget target (width, height);
        world.render (width, height, target.framebuffer, 0, 0, 1.0f);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        if (world.readPixels (rgba, w, h))
            picture = gl::imageFromPixels (rgba, w, h);
    }
    else
    {
        std::fprintf (stderr, "gallery: the %s world does not build: %s\n", world.name(), world.glError().c_str());
    }
    // Runs after a failed build too, and leaves the drive ready for the next call's buildGl.
    world.releaseGl();
    return picture;
}

void worldStates (std::vector<Shot>& shots)
{
    struct World
    {
        const char* stem;
        const char* product;
        brasslark::WorldFactory factory;
        const char* nearStem;    // the shot short of the nearest object the world reports
        const char* nearCaption; // "... 30 m short of <caption> <object>"
        const char* topCaption;
        const face::DashboardGeometry& geometry; // its windscreen box, at design size
    };
    const World worlds[] = {
        { "plains", "BrassLarkAmp", brasslark::mars(), "wreck", "a wrecked", "storm light and driving dust", face::brassLarkGeometry() },
        { "ice", "TinFinchAmp", brasslark::ice(), "structure", "a steel", "the heaviest snow", face::tinFinchGeometry() },
    };
    for (const auto& w : worlds)
    {
        auto drive = w.factory();
        // Gears count from 1, so the gear count is also the top gear's number: with 5 gears, the
        // last shot is in gear 5.
        const int top = drive->gearCount();
        const int width = (int) std::nearbyint (w.geometry.windscreen.width), height = (int) std::nearbyint (w.geometry.windscreen.height);
        const juce::String box = juce::String (width) + " x " + juce::String (height);
        const auto first = worldFrame (*drive, width, height, 1, false);
        if (first.isNull())
            continue;
        shots.push_back ({ juce::String ("world-") + w.stem + "-gear-1",
                           juce::String (w.product) + ": the " + drive->name() + " world drawn by the GPU in its " + box + " windscreen box, start place, clock 0, gear 1",
                           first });
        // An object 30 m ahead: the nearest one the world reports, approached from the south.
        drive->placeAt (31500.0, 3000.0, 0.0);
        // The first line of the report is read as name, x and z, split at each space. A line
        // starting "hull 31520 2800" puts the drive at 31520, 2830. Two spaces in a row would give
        // an empty token and shift the fields; with fewer than three tokens the shot is left out.
        const auto near = juce::StringArray::fromTokens (juce::String (drive->report (3000.0)).upToFirstOccurrenceOf ("\n", false, false), " ", "");
        if (near.size() >= 3)
        {
            drive->placeAt (near[1].getDoubleValue(), near[2].getDoubleValue() + 30.0, 0.0);
            const auto wreck = worldFrame (*drive, width, height, 1, false);
            if (wreck.isValid())
                shots.push_back ({ juce::String ("world-") + w.stem + "-" + w.nearStem,
                                   juce::String (w.product) + ": the " + drive->name() + " world 30 m short of " + w.nearCaption + " "
                                       + near[0] + ", gear 1",
                                   wreck });
            // Back to the place the search began from, so that the top-gear shot does not depend
            // on which object was found.
            drive->placeAt (31500.0, 3000.0, 0.0);
        }
        const auto storm = worldFrame (*drive, width, height, top, true);
        if (storm.isValid())
            shots.push_back ({ juce::String ("world-") + w.stem + "-top-turbo",
                               juce::String (w.product) + ": the " + drive->name() + " world in the top gear (" + juce::String (top)
                                   + ") with TURBO: " + w.topCaption,
                               storm });
    }
}
} // namespace tonewell::devtools
