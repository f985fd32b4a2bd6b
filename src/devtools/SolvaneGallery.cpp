/*
 * Draws one posed frame of the Solvane world per call, with its art made in memory.
 * solvaneWorldStates picks the pose and makes the framebuffer; drawWorld builds a drive, settles
 * it, flies or strikes if the pose asks, then renders and reads back. The drive gets its art
 * through callbacks that share one MemoryArt, whose lock lets one piece be drawn at a time. A step
 * that fails gives a null image, and no shot is added.
 */
#include "devtools/SolvaneGallery.h"

#include "devtools/OffscreenGl.h"

#include "art/CraftMeshes.h"
#include "art/SolvaneArt.h"
#include "gl/PixelImage.h"
#include "solvane/world/CabinPicture.h"
#include "solvane/world/SolvaneDrive.h"
#include "solvane/world/SolvaneGlScene.h"

#include <juce_opengl/juce_opengl.h>

#include <cmath>
#include <map>
#include <mutex>

using namespace juce::gl;

namespace tonewell::devtools
{
namespace
{
// The art program's Solvane pieces, drawn on demand: cabin pictures straight-alpha RGBA,
// craft files as bytes. The pieces' drawing is not made for several threads at once.
struct MemoryArt
{
    std::mutex drawing;
    std::map<juce::String, art::ArtPiece> pieces;

    // Pieces are keyed by name, and emplace keeps the first of two equal names, so a Solvane piece
    // would win over a craft piece.
    MemoryArt()
    {
        for (auto& p : art::solvaneArt())
            pieces.emplace (p.name, p);
        for (auto& p : art::craftPieces())
            pieces.emplace (p.name, p);
    }

    // Gives false when the piece is unknown, has no picture function, comes out empty, or its
    // pixels cannot be allocated. The width and height are written on success alone, so a caller
    // has to check the result.
    bool picture (const std::string& name, int light, solvane::CabinPicture& out)
    {
        const std::lock_guard<std::mutex> lock (drawing);
        const auto found = pieces.find (art::cabinFileName (name, light));
        if (found == pieces.end() || ! found->second.picture)
            return false;
        const juce::Image image = found->second.picture().convertedToFormat (juce::Image::ARGB);
        const int w = image.getWidth(), h = image.getHeight();
        if (w <= 0 || h <= 0 || ! out.pixels.resize ((std::size_t) w * (std::size_t) h * 4))
            return false;
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        std::uint8_t* to = out.pixels.data();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x, to += 4)
            {
                // JUCE stores ARGB premultiplied, and this call divides the alpha back out: white
                // at half alpha is stored as 128, 128, 128, 128 and read as 255, 255, 255, 128.
                const auto c = data.getPixelColour (x, y); // unpremultiplied
                to[0] = c.getRed();
                to[1] = c.getGreen();
                to[2] = c.getBlue();
                to[3] = c.getAlpha();
            }
        out.width = w;
        out.height = h;
        return true;
    }

    // The name comes without its folder: "hull" is looked up as "craft/hull". An empty result can
    // mean a missing piece or one without content.
    std::vector<std::uint8_t> bytes (const std::string& name)
    {
        const std::lock_guard<std::mutex> lock (drawing);
        const auto found = pieces.find ("craft/" + juce::String (name));
        if (found == pieces.end() || ! found->second.bytes)
            return {};
        const auto block = found->second.bytes();
        const auto* begin = static_cast<const std::uint8_t*> (block.getData());
        return { begin, begin + block.getSize() };
    }
};

// Each callback holds its own share of the art, so the art lives as long as any copy of the
// options does.
solvane::SolvaneView::Options optionsOf (const std::shared_ptr<MemoryArt>& art)
{
    solvane::SolvaneView::Options options;
    options.picture = [art] (const std::string& name, int light, solvane::CabinPicture& out)
    { return art->picture (name, light, out); };
    options.bytes = [art] (const std::string& name) { return art->bytes (name); };
    options.text = [art] (const std::string& name)
    {
        // Goes through bytes, which takes the lock and has released it by the time it returns. The
        // mutex is not recursive, so taking it here as well would deadlock.
        const auto b = art->bytes (name);
        return std::string (b.begin(), b.end());
    };
    return options;
}

// The gear picks the channel, 1 for CLEAN and 2 for DIRTY. The flags add a lightning strike, the
// cabin around the view, and a flight until a craft is ahead.
struct Pose
{
    const char* name;
    const char* caption;
    int gear;
    bool strike;
    bool cabin;
    bool craft = false;
};

// Steps the world (at most ten minutes) until a member of a craft that has faded in flies
// within 0.5 km of the ship and 40 degrees of its heading: a frame that shows craft.
bool flyUntilACraftIsAhead (solvane::SolvaneDrive& world)
{
    // Held across the steps below, so the loop counts on this reference showing the world's
    // current state.
    const auto& v = world.state();
    // 12000 steps of 0.05 s make the 600 seconds at most.
    for (int i = 0; i < 12000; ++i)
    {
        for (const auto& craft : v.traffic.crafts)
        {
            if (! craft.live || craft.leaving || craft.fade < 0.9)
                continue;
            for (const auto& member : craft.members)
            {
                const auto pose = solvane::memberPose (craft, member, v.traffic.clock);
                const double dx = pose.position[0] - v.shipX, dz = pose.position[2] - v.shipZ;
                // Bearings run from +z towards +x, as the heading does. The remainder wraps the
                // difference into -pi to pi: a bearing of -3.1 against a heading of 3.1 differs by
                // -6.2, which becomes about 0.08, nearly straight ahead.
                const double off = std::remainder (std::atan2 (dx, dz) - v.heading, 2.0 * juce::MathConstants<double>::pi);
                if (std::hypot (dx, dz) < 0.5 && std::abs (off) < 0.7)
                    return true;
            }
        }
        world.step (0.05);
    }
    return false;
}

juce::Image drawWorld (const std::shared_ptr<MemoryArt>& art, const Pose& pose, GLuint target)
{
    auto options = optionsOf (art);
    if (! pose.cabin)
        options.picture = nullptr; // the world alone: no cabin pictures to load
    auto drive = solvane::makeSolvaneDrive (std::move (options), solvane::glSceneMaker (solvane::settledBurstFromEnvironment()));
    if (! drive->buildGl())
        return {};
    drive->setGear (pose.gear);
    drive->settle (pose.gear, false);
    drive->setLive (pose.cabin);
    // The same size as the renderbuffer that solvaneWorldStates allocates for the target; the two
    // have to change together.
    constexpr int w = 1672, h = 941;
    if (pose.craft)
    {
        auto* world = dynamic_cast<solvane::SolvaneDrive*> (drive.get());
        if (world == nullptr || ! flyUntilACraftIsAhead (*world))
            return {};
        // The flight has moved the world on since the first settle, so it is settled again at the
        // place where the craft was found.
        drive->settle (pose.gear, false);
    }
    if (pose.strike)
    {
        // A hard pick heard after silence, then the channel settled again: the picture
        // converges on the moment of the strike.
        drive->setLit (true);
        for (int i = 0; i < 4; ++i)
        {
            // Levels of 0.001, 0.001, 0.25 and 0.001, one per 16 ms step: two quiet steps come
            // first so that the third stands out as a pick, 250 times louder.
            drive->hear (i == 2 ? 0.25f : 0.001f, 1.0f);
            drive->step (0.016);
        }
        drive->settle (pose.gear, false);
    }
    drive->render (w, h, target, 0, 0, 1.0f);
    std::vector<uint8_t> rgba;
    int rw = 0, rh = 0;
    juce::Image image;
    if (drive->readPixels (rgba, rw, rh))
        image = gl::imageFromPixels (rgba, rw, rh);
    drive->releaseGl();
    return image;
}
} // namespace

void solvaneWorldStates (int pose, std::vector<Shot>& shots)
{
    // The position in this table is the pose number a caller passes, so reordering the rows
    // changes which picture a number gives.
    const Pose poses[solvaneWorldPoses] = {
        { "solvane-world-clean", "Solvane world on CLEAN: the storm over the cloud sea, settled", 1, false, false },
        { "solvane-world-dirty", "Solvane world on DIRTY: calm over the cloud sea, settled", 2, false, false },
        { "solvane-world-strike", "Solvane world on CLEAN just after a hard pick's lightning strike", 1, true, false },
        { "solvane-world-craft", "Solvane world on DIRTY with a craft ahead, settled (the world flown until one comes)", 2, false, false, true },
        { "solvane-cabin-clean", "Solvane world on CLEAN seen from the cabin (cabin drawn on the GPU)", 1, false, true },
        { "solvane-cabin-dirty", "Solvane world on DIRTY seen from the cabin", 2, false, true },
        { "solvane-cabin-strike", "Solvane cabin lit by a lightning strike on CLEAN", 1, true, true },
    };
    // The range is tested first, so a bad number makes no context. Asking for the shared context
    // also loads the GL functions, which the calls below need.
    if (pose < 0 || pose >= solvaneWorldPoses || ! OffscreenGl::shared().failure().empty())
        return;
    GLuint target = 0, colour = 0;
    glGenFramebuffers (1, &target);
    glGenRenderbuffers (1, &colour);
    glBindRenderbuffer (GL_RENDERBUFFER, colour);
    glRenderbufferStorage (GL_RENDERBUFFER, GL_RGBA8, 1672, 941);
    glBindFramebuffer (GL_FRAMEBUFFER, target);
    glFramebufferRenderbuffer (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);

    const auto& chosen = poses[pose];
    auto image = drawWorld (std::make_shared<MemoryArt>(), chosen, target);
    if (image.isValid())
        shots.push_back ({ chosen.name, chosen.caption, image });
    // Unbound before it is deleted, and after drawWorld has read the pixels back, so the shot does
    // not depend on these objects.
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers (1, &target);
    glDeleteRenderbuffers (1, &colour);
}
} // namespace tonewell::devtools
