/*
 * Receives finished cabin layers from the loader, turns them into GL textures and holds them in a
 * pending record until the light set is whole. Only then does the pending record replace the shown
 * one, so a partly loaded set never becomes the shown one. A request starts the cycle, repeated
 * takes feed it, and results that no longer match a request are dropped. Texture ids are owned by
 * the records, and placements are shared by all light sets.
 */
#include "solvane/world/GlCabinLayers.h"

#include <cmath>

using namespace juce::gl;

namespace tonewell::solvane
{
namespace
{
// Needle centres on the stage, in layer order 3..9.
constexpr double needleCentres[7][2] = { { 836, 699 }, { 978, 609 }, { 692, 707 }, { 592, 707 },
                                         { 592, 707 }, { 1088, 707 }, { 267, 770 } };
constexpr double drumX[2] = { 253, 286 }, drumWidth[2] = { 32, 22 };
} // namespace

GlCabinLayers::Rows GlCabinLayers::windowRows (int boxTop, int boxBottom)
{
    // The box is at twice the stage resolution and its bottom row is inclusive, hence the + 1. A
    // box of 100 to 999 gives 50 to 500, then 46 to 504 with the margin; the ends are held within
    // 0 and 941.
    const int top = (int) std::floor (boxTop * 0.5);
    const int bottom = (int) std::ceil ((boxBottom + 1) * 0.5);
    return { top < 5 ? 0 : top - 4, bottom >= 937 ? 941 : bottom + 4 };
}

GlCabinLayers::Placement GlCabinLayers::placementFor (int layer, int x0, int y0, int x1, int y1)
{
    Placement p;
    p.placed = true;
    p.x0 = x0;
    p.y0 = y0;
    p.x1 = x1;
    p.y1 = y1;
    // Crop edges are inclusive and doubled: x0 = 0 and x1 = 99 give a centre of 25 and a half
    // width of 25.
    p.centreX = (x0 + x1 + 1) / 4.0;
    p.centreY = (y0 + y1 + 1) / 4.0;
    p.halfWidth = (x1 + 1 - x0) / 4.0;
    p.halfHeight = (y1 + 1 - y0) / 4.0;
    // Turning layers take a fixed pivot in place of the crop's centre, but keep the half sizes of
    // the crop.
    if (layer == 1)
    {
        p.centreX = 836;
        p.centreY = 577;
        p.turn = 1;
    }
    else if (layer >= 3 && layer <= 9)
    {
        p.centreX = needleCentres[layer - 3][0];
        p.centreY = needleCentres[layer - 3][1];
        p.turn = layer - 1;
    }
    else if (layer == 11 || layer == 12)
    {
        p.centreX = drumX[layer - 11];
        p.centreY = 709;
        p.halfWidth = drumWidth[layer - 11] / 2;
        p.halfHeight = 17;
    }
    return p;
}

GlCabinLayers::GlCabinLayers (CabinArtLoader& l) : loader (l) {}

void GlCabinLayers::setUploadSwitches (bool storageHint, bool pixelBuffer)
{
#if JUCE_MAC
    hint = storageHint;
#else
    juce::ignoreUnused (storageHint);
#endif
    pbo = pixelBuffer;
}

void GlCabinLayers::request (int light, float scale)
{
    if (light < 0 || light >= cabinLightCount)
        return;
    auto& s = sets[(std::size_t) light];
    // Textures of an unfinished request are deleted first, or their ids would be lost. This also
    // resets the scale, so it has to come before the scale is stored. The shown record stays in
    // use meanwhile.
    releaseRecord (s.pending);
    s.pending.scale = scale;
    s.requested = true;
    loader.request (light, scale);
}

void GlCabinLayers::drop (int light)
{
    if (light < 0 || light >= cabinLightCount)
        return;
    loader.drop (light);
    auto& s = sets[(std::size_t) light];
    releaseRecord (s.shown);
    releaseRecord (s.pending);
    s.requested = false;
}

bool GlCabinLayers::take (bool wait)
{
    return loader.take (wait, [this] (const LayerResult& r, int generation) { use (r, generation); });
}

void GlCabinLayers::use (const LayerResult& r, int generation)
{
    if (r.light < 0 || r.light >= cabinLightCount || r.layer < 0 || r.layer >= cabinLayerCount)
        return;
    auto& s = sets[(std::size_t) r.light];
    auto& pending = s.pending;
    // Skips results of an older generation, of a set no longer requested, or of a layer already
    // counted. A duplicate would overwrite a live texture id and complete the set too early.
    if (r.generation != generation || ! s.requested || pending.done[(std::size_t) r.layer])
        return;

    // A failed layer is still counted below, with texture 0, so one missing picture can't hold up
    // the whole set.
    if (! r.loaded)
        missing = true;
    if (r.hasWindow)
    {
        const auto fresh = windowRows (r.windowY0, r.windowY1);
        if (! haveRows || fresh.top != rows.top || fresh.bottom != rows.bottom)
        {
            haveRows = true;
            rows = fresh;
            if (onWindow)
                onWindow (rows);
        }
    }
    if (r.loaded && r.width > 0 && r.pixels != nullptr)
    {
        auto& place = places[(std::size_t) r.layer];
        // The first arrival fixes the layer's place for all light sets. A later picture with a
        // different crop gets no texture, as it would not fit that place.
        if (! place.placed)
            place = placementFor (r.layer, r.cropX0, r.cropY0, r.cropX1, r.cropY1);
        if (r.cropX0 == place.x0 && r.cropY0 == place.y0 && r.cropX1 == place.x1 && r.cropY1 == place.y1)
        {
            const bool mipmaps = r.scale > 1.25f * renderScale;
            pending.textures[(std::size_t) r.layer] = upload (r.pixels, r.width, r.height, mipmaps);
            // Four bytes per pixel, plus a third for mipmaps: 100 x 100 counts 40000 bytes without
            // them and 53333 with them.
            pending.bytes += (std::int64_t) r.width * r.height * (mipmaps ? 4 : 3) * 4 / 3;
        }
    }
    pending.done[(std::size_t) r.layer] = true;
    if (++pending.count == cabinLayerCount)
    {
        releaseRecord (s.shown);
        // The copy hands the texture ids over to the shown record. Pending is then reset by plain
        // assignment, because releaseRecord would delete the textures just handed over.
        s.shown = pending;
        pending = Record {};
        s.requested = false;
    }
}

GLuint GlCabinLayers::upload (const std::uint8_t* pixels, int width, int height, bool mipmaps)
{
    glActiveTexture (GL_TEXTURE7);
    GLuint id = 0;
    glGenTextures (1, &id);
    glBindTexture (GL_TEXTURE_2D, id);
    glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
    if (pbo)
    {
        GLuint buffer = 0;
        glGenBuffers (1, &buffer);
        glBindBuffer (GL_PIXEL_UNPACK_BUFFER, buffer);
        glBufferData (GL_PIXEL_UNPACK_BUFFER, (GLsizeiptr) width * height * 4, pixels, GL_STREAM_DRAW);
        // With a pixel buffer bound, the null pointer means offset 0 in that buffer. Unbinding it
        // afterwards lets later uploads read from client memory again.
        glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindBuffer (GL_PIXEL_UNPACK_BUFFER, 0);
        glDeleteBuffers (1, &buffer);
    }
    else
        glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    if (mipmaps)
    {
        glGenerateMipmap (GL_TEXTURE_2D);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    }
    else
    {
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Empties the GL error queue so that errors raised here are not blamed on later calls.
    while (glGetError() != GL_NO_ERROR) {}
    glBindTexture (GL_TEXTURE_2D, 0);
    glActiveTexture (GL_TEXTURE0);
    return id;
}

void GlCabinLayers::releaseRecord (Record& record)
{
    for (auto& id : record.textures)
        if (id != 0)
            glDeleteTextures (1, &id);
    record = Record {};
}

void GlCabinLayers::releaseAll()
{
    for (auto& s : sets)
    {
        releaseRecord (s.shown);
        releaseRecord (s.pending);
        s.requested = false;
    }
    // The window rows also survive, so onWindow stays quiet after a reload unless the rows differ.
    missing = false;
}
} // namespace tonewell::solvane
