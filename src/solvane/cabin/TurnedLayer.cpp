#include "solvane/cabin/TurnedLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tonewell::solvane
{
namespace
{
constexpr int tileShift = 2, tile = 1 << tileShift;
}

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
    inkOf = art;
}

void TurnedLayer::turn (const juce::Image::BitmapData& src, const juce::AffineTransform& fromScreen)
{
    juce::Image::BitmapData out (scratch, 0, 0, box.getWidth(), box.getHeight(), juce::Image::BitmapData::writeOnly);
    const int w = src.width, h = src.height;
    const auto pixel = [&src] (int x, int y) {
        return reinterpret_cast<const juce::uint32*> (src.getLinePointer (y)) + x;
    };
    // Art positions in 1/65536 of a pixel, stepped along each screen row.
    constexpr double unit = 65536.0;
    const auto step = [] (double v) { return (std::int64_t) std::llround (v * unit); };
    const std::int64_t dx = step (fromScreen.mat00), dy = step (fromScreen.mat10);
    // Screen pixels per art pixel, in 1/256.
    const int grow = (int) std::lround (256.0 / std::max (1e-6, std::hypot ((double) fromScreen.mat00, (double) fromScreen.mat10)));
    for (int row = 0; row < box.getHeight(); ++row)
    {
        auto* dest = reinterpret_cast<juce::uint32*> (out.getLinePointer (row));
        std::memset (dest, 0, (size_t) box.getWidth() * sizeof (juce::uint32));
        // Screen pixel centres mapped back into the art, half a pixel up and left as the
        // bilinear kernel wants.
        const double cx = box.getX() + 0.5, cy = box.getY() + row + 0.5;
        std::int64_t sx = step (fromScreen.mat00 * cx + fromScreen.mat01 * cy + fromScreen.mat02 - 0.5);
        std::int64_t sy = step (fromScreen.mat10 * cx + fromScreen.mat11 * cy + fromScreen.mat12 - 0.5);
        for (int i = 0; i < box.getWidth(); ++i, sx += dx, sy += dy)
        {
            const int fx = (int) (sx >> 8), fy = (int) (sy >> 8);
            const int x = fx >> 8, y = fy >> 8;
            if (x < -1 || y < -1 || x >= w || y >= h)
                continue;
            if (nearInk[(size_t) ((std::max (y, 0) >> tileShift) * columns + (std::max (x, 0) >> tileShift))] == 0)
                continue;
            juce::uint32 p[4];
            juce::uint32 cover = 256;
            if (x >= 0 && y >= 0 && x < w - 1 && y < h - 1)
            {
                const auto* a = pixel (x, y);
                const auto* b = pixel (x, y + 1);
                p[0] = a[0], p[1] = a[1], p[2] = b[0], p[3] = b[1];
            }
            else
            {
                // At the art's border the edge pixels stretch out, faded by how much of the
                // screen pixel the art's rectangle covers, as JUCE's own draw does.
                const auto inside = [grow] (int f, int size) {
                    const int centre = f + 128;
                    return (juce::uint32) std::clamp ((int) (((std::int64_t) std::min (centre, size * 256 - centre) * grow) >> 8) + 128, 0, 256);
                };
                cover = (inside (fx, w) * inside (fy, h)) >> 8;
                if (cover == 0)
                    continue;
                const int x0 = std::clamp (x, 0, w - 1), x1 = std::clamp (x + 1, 0, w - 1);
                const int y0 = std::clamp (y, 0, h - 1), y1 = std::clamp (y + 1, 0, h - 1);
                p[0] = *pixel (x0, y0), p[1] = *pixel (x1, y0), p[2] = *pixel (x0, y1), p[3] = *pixel (x1, y1);
            }
            if ((p[0] | p[1] | p[2] | p[3]) == 0)
                continue;
            const juce::uint32 ax = (juce::uint32) (fx & 255), ay = (juce::uint32) (fy & 255);
            const juce::uint32 w0 = (256 - ax) * (256 - ay), w1 = ax * (256 - ay), w2 = (256 - ax) * ay, w3 = ax * ay;
            const auto channel = [&] (int shift) {
                const juce::uint32 c = 256 * 128 + w0 * ((p[0] >> shift) & 255) + w1 * ((p[1] >> shift) & 255) + w2 * ((p[2] >> shift) & 255)
                                       + w3 * ((p[3] >> shift) & 255);
                return (((c >> 16) * cover) >> 8) << shift;
            };
            dest[i] = channel (0) | channel (8) | channel (16) | channel (24);
        }
    }
}

void TurnedLayer::draw (juce::Graphics& g, const juce::Image& art, const juce::AffineTransform& toStage)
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
    const auto reach = art.getBounds().toFloat().transformedBy (toScreen).getSmallestIntegerContainer().expanded (1);
    if (! g.getClipBounds().toFloat().transformedBy (juce::AffineTransform::scale (s)).intersects (reach.toFloat()))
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
    g.drawImageTransformed (scratch.getClippedImage ({ 0, 0, box.getWidth(), box.getHeight() }),
                            juce::AffineTransform::translation ((float) box.getX(), (float) box.getY()).scaled (1.0f / s));
}
} // namespace tonewell::solvane
