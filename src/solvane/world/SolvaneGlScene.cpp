/*
 * Draws the world seen from a SolvaneView through the gl renderer into an off-screen framebuffer,
 * lays the cabin layers over it and copies the result to the caller's target. build() has to
 * succeed before render() draws. Each render() keeps the cabin art in step with the view, turns
 * the view into a SceneFrame with frameFrom(), draws one or more passes of it, and records in
 * pictureDrawn whether a whole picture exists. showLast() relies on that flag and the stored size
 * to copy the same picture again, and readPixels() reads the same framebuffer. All OpenGL work,
 * release() included, needs the context current.
 */
#include "solvane/world/SolvaneGlScene.h"

#include "solvane/world/CraftDescription.h"
#include "solvane/world/CraftMesh.h"
#include "solvane/world/FrameLights.h"

#include "appkit/EnvironmentText.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

using namespace juce::gl;

namespace tonewell::solvane
{
// The burst is held to 1 to 16, so a settled render always makes at least one pass: 0 becomes 1
// and 40 becomes 16.
SolvaneGlScene::SolvaneGlScene (SolvaneView& v, SolvaneShared& s, SolvaneView::Options&& a, int settledBurst)
    : view (v), shared (s), art (std::move (a)), burst (juce::jlimit (1, 16, settledBurst))
{
    gl.setInterleaved (view.craftInterleaved);
    gl.setSeaDetailFine (view.seaLodFine);
    if (art.picture)
        gl.setPictureLoader (art.picture);
}

// Craft are uploaded only into a scene that built. uploadCraft() reports nothing back, so craft
// that fail to read do not turn a good build into a failed one.
bool SolvaneGlScene::build()
{
    failure.clear();
    built = gl.buildScene();
    if (built)
        uploadCraft();
    return built;
}

// Goes through the craft kinds one at a time, skipping any that gl already holds. A kind whose
// mesh does not read is passed over and the rest still load. Without both loaders in art there is
// nothing to read from, and the scene simply has no craft from here.
void SolvaneGlScene::uploadCraft()
{
    if (! art.bytes || ! art.text)
        return;
    for (int k = 0; k < craftKindCount; ++k)
    {
        if (gl.craftKindPresent (k))
            continue;
        const auto bytes = art.bytes (craftAssetPath (k, ".mesh"));
        const CraftMesh mesh = readCraftMesh (bytes.data(), bytes.data() + bytes.size());
        if (! mesh.ok)
            continue;
        const std::string text = art.text (craftAssetPath (k, ".txt"));
        CraftDescription description = readCraftDescription (text.data(), text.size());
        // Eight groups of four values are flattened into 32 floats, group after group: group 2,
        // value 3 lands at 2 * 4 + 3 = 11.
        float chanA[32], chanB[32];
        for (int c = 0; c < 8; ++c)
            for (int i = 0; i < 4; ++i)
            {
                chanA[c * 4 + i] = description.channelA[(std::size_t) c][(std::size_t) i];
                chanB[c * 4 + i] = description.channelB[(std::size_t) c][(std::size_t) i];
            }
        // The spins are copied out first because the description may be moved into view.traffic
        // just below, and the loop over the parts still needs them.
        const auto spins = description.spins;
        // The description is kept by the view, not by the gl scene. A slot that is already loaded
        // stays as it is when only the mesh has to be uploaded again.
        if (! view.traffic.slots[(std::size_t) k].loaded)
            view.traffic.adopt ((unsigned) k, std::move (description));
        const int index = gl.uploadMesh (mesh.vertices.data(), mesh.vertexCount, mesh.indices.data(), mesh.indexCount,
                                         mesh.boundsMin, mesh.boundsMax);
        gl.setCraftKind (k, index, chanA, chanB);
        // Spinning parts live beside the kind's mesh; a part that does not read is left out.
        const std::string folder = std::string (craftKindName (k)) + "3d/";
        for (const auto& spin : spins)
        {
            const auto pieceBytes = art.bytes (folder + spin.mesh);
            const CraftMesh part = readCraftMesh (pieceBytes.data(), pieceBytes.data() + pieceBytes.size());
            if (! part.ok)
                continue;
            SolvaneGl::Piece piece;
            piece.mesh = gl.uploadMesh (part.vertices.data(), part.vertexCount, part.indices.data(), part.indexCount,
                                        part.boundsMin, part.boundsMax);
            std::copy (spin.pivot, spin.pivot + 3, piece.pivot);
            std::copy (spin.axis, spin.axis + 3, piece.axis);
            piece.rate = spin.rate;
            gl.addCraftPiece (k, piece);
        }
    }
}

// Returns the object to a state from which build() can run again. The zeroed size matters: the
// next render() sees a mismatch and gives the new framebuffer its storage. Clearing pictureDrawn
// makes showLast() refuse until something has been drawn.
void SolvaneGlScene::release()
{
    if (framebuffer != 0)
        glDeleteFramebuffers (1, &framebuffer);
    if (colour != 0)
        glDeleteRenderbuffers (1, &colour);
    framebuffer = colour = 0;
    size[0] = size[1] = 0;
    pictureDrawn = false;
    scaleInUse = 0.0f;
    gl.releaseScene();
    built = false;
}

bool SolvaneGlScene::setComplete (int light) const
{
    return gl.cabinLayers().set (light).shown.count == cabinLayerCount;
}

// One complete set out of 0 and 1 is enough; set 2 alone does not count. render() applies the same
// test before it draws the cabin, so the two conditions have to change together.
bool SolvaneGlScene::isReady() const
{
    return cabinOn && ! gl.cabinLayers().missingArt() && (setComplete (0) || setComplete (1));
}

// Decides for each light whether its layer set should be requested, left alone or dropped. It does
// nothing until the art loader has started, and stops once art is known to be missing.
void SolvaneGlScene::cabinUpkeep (int w)
{
    auto& layers = gl.cabin();
    if (! gl.artLoader().started() || layers.missingArt())
        return;
    // The previous scale goes back in as an input to the choice; release() resets it to 0.
    scaleInUse = (float) cabinArtScale (w, scaleInUse);
    layers.setRenderScale (scaleInUse);
    // A steady clock is used because wants.update() needs time that does not jump when the system
    // clock is changed.
    const double now = std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count();
    const auto wanted = wants.update (now, view.stormTarget, std::clamp (view.stormEase, 0.0, 1.0));
    for (int light = 0; light < cabinLightCount; ++light)
    {
        const auto& set = layers.set (light);
        if (wanted[(std::size_t) light])
        {
            // Scales match within 0.001. With a set shown at 1.0 and 0.5 now in use, the set is
            // requested again, unless a request pending at 0.5 is already under way. Without the
            // second test, a set still loading would be asked for on every frame.
            const bool shownNow = set.shown.count == cabinLayerCount && std::abs (set.shown.scale - scaleInUse) <= 0.001f;
            const bool asked = set.requested && std::abs (set.pending.scale - scaleInUse) <= 0.001f;
            if (! shownNow && ! asked)
                layers.request (light, scaleInUse);
        }
        else if (set.requested || set.shown.count > 0 || set.pending.count > 0)
            layers.drop (light);
    }
}

// Copies the view into f, mostly narrowing doubles to float, then derives the light colours and
// the craft list. It reads v as it stands, so changes to the view must be made before the call.
void SolvaneGlScene::frameFrom (SolvaneView& v, SceneFrame& f)
{
    FrameLights lights;
    frameLights (lights, v);
    f.clock = v.clock;
    f.shipX = v.shipX;
    f.shipZ = v.shipZ;
    f.climb = v.climb;
    f.heading = v.heading;
    f.yawShake = v.yawShake;
    f.pitch = v.pitch;
    f.roll = v.roll;
    f.speed = v.speed;
    f.storm = v.stormEase;
    for (int i = 0; i < 3; ++i)
    {
        f.windLo[i] = (float) v.windLo[(std::size_t) i];
        f.windHi[i] = (float) v.windHi[(std::size_t) i];
        f.sun[i] = v.sun[(std::size_t) i];
    }
    const float a[4] { (float) v.flashA.x, (float) v.flashA.y, (float) v.flashA.z, (float) v.flashA.strength };
    const float b[4] { (float) v.flashB.x, (float) v.flashB.y, (float) v.flashB.z, (float) v.flashB.strength };
    std::copy (a, a + 4, f.flashA);
    std::copy (b, b + 4, f.flashB);
    // The two glows go to differently named fields: that of flashA to glowA, that of flashB to
    // flicker.
    f.glowA = (float) v.flashA.glow;
    f.flicker = (float) v.flashB.glow;
    std::copy (&v.boltA[0][0], &v.boltA[0][0] + 128, f.boltA);
    std::copy (&v.boltB[0][0], &v.boltB[0][0] + 128, f.boltB);
    const float station[4] { (float) v.station.x, (float) v.station.y, (float) v.station.z, (float) v.station.alpha };
    std::copy (station, station + 4, f.station);
    // Unlike the arrays around it, the corridor is passed as a pointer into v, so f is usable only
    // while that storage stays in place.
    f.corridor = v.corridor.data();
    f.corridorCorner[0] = v.corridorCorner[0];
    f.corridorCorner[1] = v.corridorCorner[1];
    f.corridorKey = v.corridorKey;
    // The fourth value is taken from lights.phenomena[5], not from v.plume.
    const float plume[4] { (float) v.plume.x, (float) v.plume.top, (float) v.plume.z, (float) lights.phenomena[5] };
    std::copy (plume, plume + 4, f.plume);
    f.plumeDrift[0] = (float) v.plume.driftX;
    f.plumeDrift[1] = (float) v.plume.driftZ;
    f.level = v.governor.level;

    f.glory = (float) lights.phenomena[0];
    f.rays = (float) lights.phenomena[1];
    f.billows = (float) lights.phenomena[2];
    f.mammatus = (float) lights.phenomena[3];
    f.streaks = (float) lights.phenomena[4];
    for (int i = 0; i < 19; ++i)
        for (int c = 0; c < 3; ++c)
            f.palette[i][c] = lights.palette[(std::size_t) i][(std::size_t) c];
    std::copy (lights.sunTerms.begin(), lights.sunTerms.end(), f.sunK);
    const float ca[4] { lights.boltACentre[0], lights.boltACentre[1], lights.boltACentre[2], lights.boltAStrength };
    const float cb[4] { lights.boltBCentre[0], lights.boltBCentre[1], lights.boltBCentre[2], lights.boltBStrength };
    std::copy (ca, ca + 4, f.boltCentre[0]);
    std::copy (cb, cb + 4, f.boltCentre[1]);
    f.boltRadius[0] = lights.boltARadius;
    f.boltRadius[1] = lights.boltBRadius;

    const double s = v.stormEase;
    // Palette values are raised to the power 2.2 before they are weighted as light. For a
    // palette[10] channel of 0.5, lin gives about 0.218, so sunColour is about 0.25 at s = 0 and
    // 0.10 at s = 1. The loop reads f.palette, which therefore has to be filled first.
    const auto lin = [] (float c) { return std::pow ((double) c, 2.2); };
    for (int c = 0; c < 3; ++c)
    {
        f.sunColour[c] = (float) ((1 - 0.6 * s) * 1.15 * lin (f.palette[10][c]));
        f.skyLight[c] = (float) ((1 + 0.3 * s) * (0.42 * lin (f.palette[10][c]) + 0.35 * lin (f.palette[11][c])));
        f.lowLight[c] = (float) (0.5 * (1 + 0.6 * s) * lin (f.palette[0][c]));
    }

    f.trafficClock = v.traffic.clock;
    // The same frame object is filled again for each render, so last time's craft must go or they
    // would pile up.
    f.craft.clear();
    const auto& ship = v.traffic.ship;
    for (int k = 0; k < craftKindCount; ++k)
    {
        const auto& craft = v.traffic.crafts[(std::size_t) k];
        // A craft needs both a live flag and a loaded slot; each of its members then becomes an
        // instance of its own.
        if (! craft.live || ! v.traffic.slots[(std::size_t) k].loaded)
            continue;
        for (const auto& member : craft.members)
        {
            const MemberPose pose = memberPose (craft, member, v.traffic.clock);
            CraftInstance c;
            c.kind = k;
            std::copy (pose.position, pose.position + 3, c.position);
            std::copy (pose.rotation, pose.rotation + 9, c.rotation);
            c.scale = pose.scale;
            c.phase = pose.phase;
            c.jet = pose.jet;
            c.fade = std::max (0.0, craft.fade);
            // Straight-line distance from the ship to this member: offsets of 3, 4 and 0 give 5.
            const double dx = pose.position[0] - ship.x, dy = pose.position[1] - ship.y, dz = pose.position[2] - ship.z;
            c.distance = std::sqrt (dx * dx + dy * dy + dz * dz);
            f.craft.push_back (c);
        }
    }
}

// The blend is worked out from the storm ease, the cabin flash and which of the three sets are
// complete, so a set still loading is known to the choice.
void SolvaneGlScene::drawCabin (int w, int h)
{
    const auto blend = cabinBlend (view.stormEase, setComplete (0), setComplete (1), setComplete (2), view.cabinFlash());
    std::array<double, cabinLayerCount> turns {};
    for (int i = 0; i < cabinLayerCount; ++i)
        turns[(std::size_t) i] = view.layerTurn (gl.cabinLayers().placement (i).turn);
    const double drums[2] { view.letterDrum.position, view.sharpDrum.position };
    gl.drawCabin (w, h, (int) blend.base, blend.mix[0], blend.mix[1], turns, drums);
}

void SolvaneGlScene::render (int w, int h, unsigned target, int x, int y, float, bool settled)
{
    if (w <= 0 || h <= 0 || ! built)
        return;
    // Names are created on first use and kept until release(); a change of size only replaces the
    // storage behind them.
    if (framebuffer == 0)
    {
        glGenFramebuffers (1, &framebuffer);
        glGenRenderbuffers (1, &colour);
    }
    if (size[0] != w || size[1] != h)
    {
        // New storage has undefined contents, so the earlier picture is gone even if this render
        // stops early.
        pictureDrawn = false;
        glBindRenderbuffer (GL_RENDERBUFFER, colour);
        glRenderbufferStorage (GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer (GL_RENDERBUFFER, 0);
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        size[0] = w;
        size[1] = h;
        const bool complete = glCheckFramebufferStatus (GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer (GL_FRAMEBUFFER, target);
        if (! complete)
        {
            failure = "the frame buffer is not complete";
            return;
        }
    }

    cabinUpkeep (w);
    auto& layers = gl.cabin();
    layers.take (false);
    // A settled picture should have its cabin art in it, so take (true) is repeated while any set
    // is still requested. The limit of 52 rounds keeps art that never arrives from holding the
    // render for ever.
    if (settled)
        for (int i = 0; i < 52 && gl.artLoader().started() && ! layers.missingArt()
                        && (layers.set (0).requested || layers.set (1).requested || layers.set (2).requested);
             ++i)
            layers.take (true);

    gl.bindIndexArray();
    gl.beginGpuTimer();
    gl.setOutputFramebuffer (framebuffer);
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    glViewport (0, 0, w, h);
    glClearColor (0, 0, 0, 1);
    glClear (GL_COLOR_BUFFER_BIT);

    // Both calls come before frameFrom(), so the frame is filled from the snapped view.
    if (settled)
    {
        view.snapPhenomena();
        gl.resetFrameCounter();
    }
    frameFrom (view, frame);
    // The frame is filled once, so all passes of a burst draw the same moment. With a burst of 16,
    // i runs from 0 to 15 and the last flag is true only at 15.
    for (int i = 0, n = settled ? burst : 1; i < n; ++i)
    {
        gl.drawFrame (w, h, frame, { i, settled, i == n - 1 });
        gl.countFrame();
        if (gl.framesAbandoned())
        {
            // The host is closing: no whole picture is drawn or shown.
            gl.endGpuTimer();
            // Cleared so that showLast() does not present a burst that was cut short.
            pictureDrawn = false;
            glBindFramebuffer (GL_FRAMEBUFFER, target);
            glBindVertexArray (0);
            glUseProgram (0);
            return;
        }
    }
    if (cabinOn && ! layers.missingArt() && (setComplete (0) || setComplete (1)))
        drawCabin (w, h);
    gl.endGpuTimer();

    // Source and destination have the same size, so the copy is pixel for pixel, only shifted by x
    // and y. The target, vertex array and program bindings are then put back for the caller.
    glBindFramebuffer (GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer (GL_DRAW_FRAMEBUFFER, target);
    glBlitFramebuffer (0, 0, w, h, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer (GL_FRAMEBUFFER, target);
    glBindVertexArray (0);
    glUseProgram (0);
    pictureDrawn = true;
}

// Copies the kept picture without drawing. The size must match exactly: after a render at 800 by
// 600, asking for 801 by 600 returns false and needs a new render().
bool SolvaneGlScene::showLast (int w, int h, unsigned target, int x, int y)
{
    if (! built || ! pictureDrawn || framebuffer == 0 || size[0] != w || size[1] != h)
        return false;
    glBindFramebuffer (GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer (GL_DRAW_FRAMEBUFFER, target);
    glBlitFramebuffer (0, 0, w, h, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer (GL_FRAMEBUFFER, target);
    return true;
}

// Gives four bytes per pixel with no row padding, bottom row first as OpenGL reads them; 800 by
// 600 makes 1,920,000 bytes. When it returns false, rgba, w and h are untouched.
bool SolvaneGlScene::readPixels (std::vector<std::uint8_t>& rgba, int& w, int& h)
{
    if (framebuffer == 0 || size[0] == 0)
        return false;
    rgba.resize ((std::size_t) size[0] * (std::size_t) size[1] * 4, 0);
    glBindFramebuffer (GL_READ_FRAMEBUFFER, framebuffer);
    glPixelStorei (GL_PACK_ALIGNMENT, 1);
    glReadPixels (0, 0, size[0], size[1], GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer (GL_READ_FRAMEBUFFER, 0);
    w = size[0];
    h = size[1];
    return true;
}

SceneMaker glSceneMaker (int settledBurst)
{
    // The burst is captured by value, so the maker stays usable after this function has returned.
    return [settledBurst] (SolvaneView& view, SolvaneShared& shared, SolvaneView::Options&& art) -> std::unique_ptr<SolvaneScene>
    { return std::make_unique<SolvaneGlScene> (view, shared, std::move (art), settledBurst); };
}

int settledBurstFromEnvironment()
{
    const int frames = std::atoi (vardo::appkit::environmentText ("TONEWELL_WORLD_BURST").c_str());
    // Out-of-range values fall back to 16 instead of being clamped: "4" gives 4, while "40", "0"
    // and text that is not a number, which atoi turns into 0, all give 16.
    return frames >= 1 && frames <= 16 ? frames : 16;
}
} // namespace tonewell::solvane
