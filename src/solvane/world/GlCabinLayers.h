#pragma once

#include "solvane/world/CabinArtLoader.h"

#include <juce_opengl/juce_opengl.h>

#include <array>
#include <cstdint>
#include <functional>

namespace tonewell::solvane
{
// The GL-thread side of the cabin art: takes finished layers from the loader, places each
// on the 1672 x 941 stage when it first arrives, makes its texture, collects a light set's
// thirteen layers and swaps them in when the set is complete. The base layer's window gives
// the stage rows through which the world is seen. Every call runs on the GL thread with the
// context current, except the pure helpers.
class GlCabinLayers
{
public:
    struct Record
    {
        float scale = 0.0f;
        std::array<GLuint, cabinLayerCount> textures {};
        std::array<bool, cabinLayerCount> done {};
        std::int64_t count = 0;
        std::int64_t bytes = 0;
    };

    struct Placement
    {
        bool placed = false;
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        double centreX = 0, centreY = 0, halfWidth = 0, halfHeight = 0;
        int turn = 0; // 0 fixed, 1 the wheel, 2..8 the instruments
    };

    struct LightSet
    {
        Record shown, pending;
        bool requested = false;
    };

    // Stage rows (top, bottom) of the window in the base picture's box, a 4-pixel margin added.
    struct Rows
    {
        int top = 0, bottom = 0;
    };
    static Rows windowRows (int boxTop, int boxBottom);

    // Where a layer sits on the stage, from its crop at twice the stage resolution.
    static Placement placementFor (int layer, int x0, int y0, int x1, int y1);

    explicit GlCabinLayers (CabinArtLoader& loader);

    // Releases the light set's pending record, notes the scale and asks the loader for it.
    void request (int light, float scale);
    // Drops the light set: the loader forgets it and both records are released.
    void drop (int light);
    // Takes at most one layer from the loader (waiting up to 5 s when asked).
    bool take (bool wait);
    // Deletes every layer texture and clears the requests; placements stay.
    void releaseAll();

    // Called with the new window rows whenever the base layer moves them.
    std::function<void (Rows)> onWindow;

    void setRenderScale (float s) { renderScale = s; }
    void setUploadSwitches (bool storageHint, bool pixelBuffer);
    bool storageHint() const { return hint; }
    bool pixelBuffer() const { return pbo; }

    bool missingArt() const { return missing; }
    void clearMissingArt() { missing = false; }
    const LightSet& set (int light) const { return sets[(std::size_t) light]; }
    const Placement& placement (int layer) const { return places[(std::size_t) layer]; }

private:
    void use (const LayerResult& r, int generation);
    GLuint upload (const std::uint8_t* pixels, int width, int height, bool mipmaps);
    static void releaseRecord (Record& record);

    CabinArtLoader& loader;
    std::array<LightSet, cabinLightCount> sets {};
    std::array<Placement, cabinLayerCount> places {};
    bool haveRows = false;
    Rows rows;
    float renderScale = 1.0f;
    bool missing = false;
    // The platform storage hint exists only on macOS; elsewhere it stays off.
    bool hint = false, pbo = false;
};
} // namespace tonewell::solvane
