/*
 * Turns a decoded picture into a small premultiplied image of its visible part. cropLayer scans
 * the pixels for their boxes, makes the crop symmetric for turning layers, sizes the output and
 * averages source areas into it. The averaging is separable: areaWeights supplies one tap list per
 * output column and one per row, and the pixel loop multiplies the two. The pixels live in the
 * caller's MappedBytes and the result only points at them, so resizing or releasing that buffer
 * can leave the pointer stale.
 */
#include "solvane/world/LayerCrop.h"

#include <algorithm>
#include <cmath>

namespace tonewell::solvane
{
const std::string& cabinLayerName (int layer)
{
    static const std::array<std::string, cabinLayerCount> names {
        "dashboard", "wheel", "front", "needle_compass", "needle_incline", "needle_vario",
        "needle_alt_short", "needle_alt_long", "needle_gas_main", "needle_tuner", "glass",
        "drum_note", "drum_sharp"
    };
    return names[(std::size_t) std::clamp (layer, 0, cabinLayerCount - 1)];
}

bool layerTurnsAboutCentre (int layer) { return layer == 1 || (layer >= 3 && layer <= 9); }

// Capped at 1, so a picture is never enlarged: scale 1 gives 0.5, scale 2 and above give 1.
float resampleFactor (float scale) { return std::min (0.5f * scale, 1.0f); }

// Each input counts by the share of the output's span it covers, so one output's weights sum to 1
// within rounding. For m = 3, n = 2 the span is 1.5: output 0 takes input 0 at 2/3 and input 1 at
// 1/3.
std::vector<std::vector<Tap>> areaWeights (int m, int n)
{
    std::vector<std::vector<Tap>> weights ((std::size_t) std::max (n, 0));
    if (m <= 0 || n <= 0)
        return weights;
    const double span = (double) m / n;
    for (int k = 0; k < n; ++k)
    {
        const double lo = k * span, hi = (k + 1) * span;
        const int last = std::min ((int) std::ceil (hi), m) - 1;
        for (int j = (int) std::floor (lo); j <= last; ++j)
        {
            const double overlap = std::min (hi, j + 1.0) - std::max (lo, (double) j);
            // Skips the slivers that rounding in k * span can leave at an input's edge.
            if (overlap > 1e-9)
                weights[(std::size_t) k].push_back ({ j, overlap / span });
        }
    }
    return weights;
}

namespace
{
struct Box
{
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    // The default x1 = -1 marks the box empty, and holds() is then false for every point.
    bool any() const { return x1 >= x0; }
    void widen (int x, int y)
    {
        if (! any())
        {
            x0 = x1 = x;
            y0 = y1 = y;
            return;
        }
        x0 = std::min (x0, x);
        y0 = std::min (y0, y);
        x1 = std::max (x1, x);
        y1 = std::max (y1, y);
    }
    bool holds (int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// Adding 127 rounds to the nearest value: channel 200 at alpha 128 gives 25727 / 255 = 100.
inline int premultiply (int channel, int alpha) { return (channel * alpha + 127) / 255; }
} // namespace

bool cropLayer (const CabinPicture& picture, int layer, float scale, MappedBytes& out, LayerResult& result)
{
    const int w = picture.width, h = picture.height;
    const std::uint8_t* src = picture.pixels.data();
    result.loaded = false;
    result.width = result.height = 0;
    result.pixels = nullptr;
    result.hasWindow = false;

    // Transparency in the two lamp wells of the base picture is not window.
    const double t = w / 1672.0;
    Box excludeA, excludeB;
    if (layer == 0)
    {
        // Low edges round up and high edges down, so only whole pixels inside the scaled rectangle
        // are excluded: at w = 836, 233 becomes 117 and 273 becomes 136.
        const auto from = [t] (double v) { return (int) std::ceil (v * t); };
        const auto to = [t] (double v) { return (int) std::floor (v * t); };
        excludeA = { from (233), from (688), to (273), to (730) };
        excludeB = { from (271), from (688), to (301), to (730) };
    }
    Box opaque, window;
    for (int y = 0; y < h; ++y)
    {
        const std::uint8_t* row = src + (std::size_t) y * (std::size_t) w * 4;
        for (int x = 0; x < w; ++x)
        {
            const int a = row[x * 4 + 3];
            if (a != 0)
                opaque.widen (x, y);
            if (layer == 0 && a != 255 && ! excludeA.holds (x, y) && ! excludeB.holds (x, y))
                window.widen (x, y);
        }
    }
    if (layer == 0 && window.any())
    {
        result.hasWindow = true;
        result.windowX0 = window.x0;
        result.windowY0 = window.y0;
        result.windowX1 = window.x1;
        result.windowY1 = window.y1;
    }
    if (! opaque.any())
    {
        result.loaded = true;
        return true;
    }

    Box crop = opaque;
    if (layerTurnsAboutCentre (layer))
    {
        // The smaller of two opposite margins serves both sides, so the crop's centre is the
        // picture's. With w = 100 and opaque columns 20 to 90 the margins are 20 and 9, and the
        // crop runs from 9 to 90.
        crop.x0 = std::min (opaque.x0, w - 1 - opaque.x1);
        crop.y0 = std::min (opaque.y0, h - 1 - opaque.y1);
        crop.x1 = w - 1 - crop.x0;
        crop.y1 = h - 1 - crop.y0;
    }
    result.cropX0 = crop.x0;
    result.cropY0 = crop.y0;
    result.cropX1 = crop.x1;
    result.cropY1 = crop.y1;
    const int cw = crop.x1 - crop.x0 + 1, ch = crop.y1 - crop.y0 + 1;

    const float s = resampleFactor (scale);
    // A factor of almost 1 keeps the exact size, one tap per pixel; below that, max keeps a thin
    // crop at least one pixel wide.
    const int ow = s >= 0.999f ? cw : std::max (1, (int) std::lround (cw * s));
    const int oh = s >= 0.999f ? ch : std::max (1, (int) std::lround (ch * s));
    if (! out.resize ((std::size_t) ow * (std::size_t) oh * 4))
        return false;

    const auto across = areaWeights (cw, ow);
    const auto down = areaWeights (ch, oh);
    std::uint8_t* dst = out.data();
    for (int oy = 0; oy < oh; ++oy)
    {
        for (int ox = 0; ox < ow; ++ox)
        {
            double sum[4] = { 0, 0, 0, 0 };
            for (const auto& ty : down[(std::size_t) oy])
            {
                const std::uint8_t* row = src + ((std::size_t) (crop.y0 + ty.index) * (std::size_t) w) * 4;
                for (const auto& tx : across[(std::size_t) ox])
                {
                    const std::uint8_t* p = row + (std::size_t) (crop.x0 + tx.index) * 4;
                    const double wgt = ty.weight * tx.weight;
                    const int a = p[3];
                    // Premultiplying before the average keeps the colour of transparent pixels
                    // from bleeding into the edges.
                    sum[0] += wgt * premultiply (p[0], a);
                    sum[1] += wgt * premultiply (p[1], a);
                    sum[2] += wgt * premultiply (p[2], a);
                    sum[3] += wgt * a;
                }
            }
            for (int c = 0; c < 4; ++c)
                *dst++ = (std::uint8_t) std::min (255.0, std::floor (sum[c] + 0.5));
        }
    }
    result.width = ow;
    result.height = oh;
    result.pixels = out.data();
    result.loaded = true;
    return true;
}
} // namespace tonewell::solvane
