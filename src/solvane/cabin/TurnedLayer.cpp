#include "solvane/cabin/TurnedLayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tonewell::solvane
{
namespace
{
constexpr int tileShift = 2, tile = 1 << tileShift;
// Art positions in 1/65536 of a pixel, stepped along each screen row.
constexpr double unit = 65536.0;

std::int64_t fixedStep (double v)
{
    return (std::int64_t) std::llround (v * unit);
}

// JUCE's bilinear sum of four premultiplied pixels (p0 p1 on one art row, p2 p3 on the next)
// with weights in 1/256 of a pixel: (128 * 256 + sum of w * p) / 65536 for each channel.
// The sum is taken as (256 - ay) * row0 + ay * row1 with row = (256 - ax) * left + ax * right,
// which is the same whole number.
inline juce::uint32 bilinear (const juce::uint32* top, const juce::uint32* bottom, juce::uint32 ax, juce::uint32 ay) noexcept
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i wx = _mm_unpacklo_epi64 (_mm_set1_epi16 ((short) (256 - ax)), _mm_set1_epi16 ((short) ax));
    const __m128i wy = _mm_unpacklo_epi64 (_mm_set1_epi16 ((short) (256 - ay)), _mm_set1_epi16 ((short) ay));
    // Both rows' left and right pixels as 16-bit channels, each times its x weight (at most
    // 256 x 255, so no overflow), then left + right.
    const __m128i t = _mm_mullo_epi16 (_mm_unpacklo_epi8 (_mm_loadl_epi64 ((const __m128i*) top), zero), wx);
    const __m128i b = _mm_mullo_epi16 (_mm_unpacklo_epi8 (_mm_loadl_epi64 ((const __m128i*) bottom), zero), wx);
    const __m128i rows = _mm_unpacklo_epi64 (_mm_add_epi16 (t, _mm_srli_si128 (t, 8)), _mm_add_epi16 (b, _mm_srli_si128 (b, 8)));
    // Times the y weights as 32-bit products.
    const __m128i lo = _mm_mullo_epi16 (rows, wy), hi = _mm_mulhi_epu16 (rows, wy);
    __m128i sum = _mm_add_epi32 (_mm_unpacklo_epi16 (lo, hi), _mm_unpackhi_epi16 (lo, hi));
    sum = _mm_srli_epi32 (_mm_add_epi32 (sum, _mm_set1_epi32 (256 * 128)), 16);
    sum = _mm_packs_epi32 (sum, sum);
    return (juce::uint32) _mm_cvtsi128_si32 (_mm_packus_epi16 (sum, sum));
#else
    const juce::uint32 w0 = (256 - ax) * (256 - ay), w1 = ax * (256 - ay), w2 = (256 - ax) * ay, w3 = ax * ay;
    juce::uint32 out = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const juce::uint32 c = 256 * 128 + w0 * ((top[0] >> shift) & 255) + w1 * ((top[1] >> shift) & 255)
                               + w2 * ((bottom[0] >> shift) & 255) + w3 * ((bottom[1] >> shift) & 255);
        out |= (c >> 16) << shift;
    }
    return out;
#endif
}

// The first and last steps i of a row (start + i * step, in 1/65536) whose whole part lies in
// lo..hi, widened by one step each way; empty (first > last) when none does.
void stepsWithin (std::int64_t start, std::int64_t step, std::int64_t lo, std::int64_t hi, int count, int& first, int& last)
{
    if (step == 0)
    {
        if ((start >> 16) < lo || (start >> 16) > hi)
            first = count, last = -1;
        return;
    }
    double a = ((double) (lo * 65536) - (double) start) / (double) step;
    double b = ((double) (hi * 65536 + 65535) - (double) start) / (double) step;
    if (a > b)
        std::swap (a, b);
    first = std::max (first, (int) std::max (-1.0, std::floor (a) - 1.0));
    last = std::min (last, (int) std::min ((double) count, std::ceil (b) + 1.0));
}
} // namespace

void TurnedLayer::findInk (const juce::Image& art)
{
    const juce::Image::BitmapData data (art, juce::Image::BitmapData::readOnly);
    columns = (data.width + tile - 1) / tile;
    rows = (data.height + tile - 1) / tile;
    std::vector<char> inked ((size_t) (columns * rows), 0);
    for (int y = 0; y < data.height; ++y)
    {
        const auto* line = reinterpret_cast<const juce::PixelARGB*> (data.getLinePointer (y));
        for (int x = 0; x < data.width; ++x)
            if (line[x].getAlpha() != 0)
                inked[(size_t) ((y >> tileShift) * columns + (x >> tileShift))] = 1;
    }
    // A sample reads its pixel and the next one right and down, so ink one tile away counts.
    nearInk.assign (inked.size(), 0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (inked[(size_t) (r * columns + c)] != 0)
                for (int v = std::max (0, r - 1); v <= std::min (rows - 1, r + 1); ++v)
                    for (int u = std::max (0, c - 1); u <= std::min (columns - 1, c + 1); ++u)
                        nearInk[(size_t) (v * columns + u)] = 1;
    inkRadius = 0;
    const float cx = (float) data.width / 2, cy = (float) data.height / 2;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (inked[(size_t) (r * columns + c)] != 0)
                for (const auto corner : { juce::Point<float> ((float) (c * tile), (float) (r * tile)),
                                           juce::Point<float> ((float) ((c + 1) * tile), (float) ((r + 1) * tile)),
                                           juce::Point<float> ((float) (c * tile), (float) ((r + 1) * tile)),
                                           juce::Point<float> ((float) ((c + 1) * tile), (float) (r * tile)) })
                    inkRadius = std::max (inkRadius, corner.getDistanceFrom ({ cx, cy }));
    inkOf = art;
}

TurnedLayer::Walk TurnedLayer::walkOf (const juce::AffineTransform& fromScreen, int row, int w, int h) const
{
    const int width = box.getWidth();
    Walk walk;
    walk.dx = fixedStep (fromScreen.mat00);
    walk.dy = fixedStep (fromScreen.mat10);
    // Screen pixel centres mapped back into the art, half a pixel up and left as the bilinear
    // kernel wants.
    const double cx = box.getX() + 0.5, cy = box.getY() + row + 0.5;
    walk.sx = fixedStep (fromScreen.mat00 * cx + fromScreen.mat01 * cy + fromScreen.mat02 - 0.5);
    walk.sy = fixedStep (fromScreen.mat10 * cx + fromScreen.mat11 * cy + fromScreen.mat12 - 0.5);
    // Only the steps whose sample can touch the art are visited.
    walk.first = 0;
    walk.last = width - 1;
    stepsWithin (walk.sx, walk.dx, -1, w - 1, width, walk.first, walk.last);
    stepsWithin (walk.sy, walk.dy, -1, h - 1, width, walk.first, walk.last);
    walk.first = std::max (walk.first, 0);
    walk.last = std::min (walk.last, width - 1);
    return walk;
}

void TurnedLayer::turnSpan (const juce::Image::BitmapData& src, const Walk& walk, int from, int to, juce::uint32* dest, char* used) const
{
    const int w = src.width, h = src.height;
    const juce::uint8* const pixels = src.data;
    const size_t stride = (size_t) src.lineStride;
    const char* const ink = nearInk.data();
    const size_t inkColumns = (size_t) columns;
    const auto pixel = [pixels, stride] (int x, int y) {
        return reinterpret_cast<const juce::uint32*> (pixels + (size_t) y * stride) + x;
    };
    std::int64_t sx = walk.sx + from * walk.dx, sy = walk.sy + from * walk.dy;
    for (int i = from; i <= to; ++i, sx += walk.dx, sy += walk.dy)
    {
        const int fx = (int) (sx >> 8), fy = (int) (sy >> 8);
        const int x = fx >> 8, y = fy >> 8;
        if (x < -1 || y < -1 || x >= w || y >= h)
            continue;
        if (ink[(size_t) (std::max (y, 0) >> tileShift) * inkColumns + (size_t) (std::max (x, 0) >> tileShift)] == 0)
            continue;
        const juce::uint32 ax = (juce::uint32) (fx & 255), ay = (juce::uint32) (fy & 255);
        if (x >= 0 && y >= 0 && x < w - 1 && y < h - 1)
        {
            dest[i] = bilinear (pixel (x, y), pixel (x, y + 1), ax, ay);
            used[i] = 1;
            continue;
        }
        // At the art's border the edge pixels stretch out, faded by how much of the screen
        // pixel the art's rectangle covers, as JUCE's own draw does.
        const auto inside = [this] (int f, int size) {
            const int centre = f + 128;
            return (juce::uint32) std::clamp ((int) (((std::int64_t) std::min (centre, size * 256 - centre) * grow) >> 8) + 128, 0, 256);
        };
        const juce::uint32 cover = (inside (fx, w) * inside (fy, h)) >> 8;
        if (cover == 0)
            continue;
        const int x0 = std::clamp (x, 0, w - 1), x1 = std::clamp (x + 1, 0, w - 1);
        const int y0 = std::clamp (y, 0, h - 1), y1 = std::clamp (y + 1, 0, h - 1);
        const juce::uint32 top[2] = { *pixel (x0, y0), *pixel (x1, y0) }, bottom[2] = { *pixel (x0, y1), *pixel (x1, y1) };
        if ((top[0] | top[1] | bottom[0] | bottom[1]) == 0)
            continue;
        const juce::uint32 p = bilinear (top, bottom, ax, ay);
        juce::uint32 faded = 0;
        for (int shift = 0; shift < 32; shift += 8)
            faded |= ((((p >> shift) & 255) * cover) >> 8) << shift;
        dest[i] = faded;
        used[i] = 1;
    }
}

void TurnedLayer::turn (const juce::Image::BitmapData& src, const juce::AffineTransform& fromScreen)
{
    juce::Image::BitmapData out (scratch, 0, 0, box.getWidth(), box.getHeight(), juce::Image::BitmapData::writeOnly);
    // Screen pixels per art pixel, in 1/256.
    grow = (int) std::lround (256.0 / std::max (1e-6, std::hypot ((double) fromScreen.mat00, (double) fromScreen.mat10)));
    // In tiles of screen pixels, so the art rows a tile reads stay in the nearest cache while
    // its rows are walked.
    constexpr int band = 32, chunk = 64;
    const int height = box.getHeight(), width = box.getWidth();
    std::array<Walk, band> walks;
    std::vector<char> used ((size_t) width);
    runs.clear();
    for (int top = 0; top < height; top += band)
    {
        const int count = std::min (band, height - top);
        std::fill (used.begin(), used.end(), 0);
        for (int r = 0; r < count; ++r)
        {
            walks[(size_t) r] = walkOf (fromScreen, top + r, src.width, src.height);
            std::memset (out.getLinePointer (top + r), 0, (size_t) width * sizeof (juce::uint32));
        }
        for (int left = 0; left < width; left += chunk)
            for (int r = 0; r < count; ++r)
            {
                const auto& walk = walks[(size_t) r];
                const int from = std::max (left, walk.first), to = std::min (left + chunk - 1, walk.last);
                if (from <= to)
                    turnSpan (src, walk, from, to, reinterpret_cast<juce::uint32*> (out.getLinePointer (top + r)), used.data());
            }
        // The band's columns with ink, split at clear gaps wider than another draw costs.
        constexpr int splitGap = 64;
        for (int x = 0; x < width;)
        {
            if (used[(size_t) x] == 0)
            {
                ++x;
                continue;
            }
            int end = x + 1, gap = 0;
            for (int c = end; c < width && gap < splitGap; ++c)
            {
                if (used[(size_t) c] != 0)
                    end = c + 1, gap = 0;
                else
                    ++gap;
            }
            runs.push_back ({ x, top, end - x, count });
            x = end;
        }
    }
}

int TurnedLayer::hiddenFrom (const juce::AffineTransform& toScreen, juce::Rectangle<float> covered, juce::Rectangle<int> reach) const
{
    const auto centre = juce::Point<float> ((float) inkOf.getWidth() / 2, (float) inkOf.getHeight() / 2).transformedBy (toScreen);
    // Turned any way, the ink stays in this circle; the bilinear kernel reaches a pixel further.
    const float radius = inkRadius * std::max (std::hypot (toScreen.mat00, toScreen.mat10), std::hypot (toScreen.mat01, toScreen.mat11)) + 2.0f;
    const int top = std::max (reach.getY(), (int) std::ceil (covered.getY()));
    if (top >= reach.getBottom())
        return reach.getBottom();
    const float dy = std::max (0.0f, (float) top - centre.y);
    const float halfWidth = dy >= radius ? 0.0f : std::sqrt (radius * radius - dy * dy);
    const bool inside = centre.y + radius <= covered.getBottom() && centre.x - halfWidth >= covered.getX() && centre.x + halfWidth <= covered.getRight();
    return inside ? top : reach.getBottom();
}

void TurnedLayer::draw (juce::Graphics& g, const juce::Image& art, const juce::AffineTransform& toStage, juce::Rectangle<int> covered)
{
    const float s = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (! art.isValid() || art.getFormat() != juce::Image::ARGB || ! (s > 0.0f) || ! std::isfinite (s))
    {
        g.drawImageTransformed (art, toStage);
        return;
    }
    const auto toScreen = toStage.scaled (s);
    if (toScreen.isSingularity())
        return;
    // Unturned and unscaled within JUCE's tolerance, JUCE blits the art at whole pixels.
    if (std::abs (toScreen.mat01) < 0.002f && std::abs (toScreen.mat10) < 0.002f && std::abs (toScreen.mat00 - 1.0f) < 0.002f
        && std::abs (toScreen.mat11 - 1.0f) < 0.002f)
    {
        g.drawImageTransformed (art, toStage);
        return;
    }
    if (art != inkOf)
        findInk (art);
    auto reach = art.getBounds().toFloat().transformedBy (toScreen).getSmallestIntegerContainer().expanded (1);
    if (! covered.isEmpty())
        reach = reach.withBottom (hiddenFrom (toScreen, covered.toFloat() * s, reach));
    if (reach.isEmpty() || ! g.getClipBounds().toFloat().transformedBy (juce::AffineTransform::scale (s)).intersects (reach.toFloat()))
        return;
    // The whole turn is kept while the art and its place stay, so repaints of other small
    // regions over a still wheel only copy.
    if (art != turnedArt || toScreen != turnedBy || box != reach)
    {
        box = reach;
        if (scratch.getWidth() < box.getWidth() || scratch.getHeight() < box.getHeight())
            scratch = juce::Image (juce::Image::ARGB, std::max (box.getWidth(), scratch.getWidth()),
                                   std::max (box.getHeight(), scratch.getHeight()), false, juce::SoftwareImageType());
        const juce::Image::BitmapData src (art, juce::Image::BitmapData::readOnly);
        turn (src, toScreen.inverted());
        turnedArt = art;
        turnedBy = toScreen;
    }
    juce::Graphics::ScopedSaveState keep (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // Only the runs with ink, and only where they meet the clip.
    const auto clip = (g.getClipBounds().toFloat() * s).getSmallestIntegerContainer().expanded (1) - box.getPosition();
    for (const auto& run : runs)
        if (const auto part = run.getIntersection (clip); ! part.isEmpty())
            g.drawImageTransformed (scratch.getClippedImage (part),
                                    juce::AffineTransform::translation ((float) (box.getX() + part.getX()), (float) (box.getY() + part.getY())).scaled (1.0f / s));
}
} // namespace tonewell::solvane
