/*
 * Paints a layer into an image at screen density, then copies only the pieces that hold ink and
 * meet the clip. draw repaints and calls findInk again when the image is missing, the key differs
 * or the scale moves; the rectangles found are in image pixels and belong to that one image.
 * Whatever the painter depends on must go into the key, for instance through mixKey, or be
 * followed by clear, or the old picture stays.
 */
#include "solvane/cabin/StageCache.h"

#include <algorithm>
#include <cmath>

namespace tonewell::solvane
{
namespace
{
constexpr float stageWidth = 1672.0f, stageHeight = 941.0f;
// Rows per band, and the clear gap in columns that splits a band's ink into two runs (shorter
// gaps cost less to blend than another draw).
constexpr int bandRows = 32, splitGap = 64;
} // namespace

std::uint64_t mixKey (std::uint64_t key, std::uint64_t v)
{
    // Order counts, and the sum wraps at 64 bits. The added constant keeps a zero key mixed with
    // zero from staying zero.
    return (key ^ v) * 0x100000001b3ull + 0x9e3779b97f4a7c15ull;
}

void StageCache::clear()
{
    cached = {};
    cachedScale = 0.0f;
}

void StageCache::draw (juce::Graphics& g, std::uint64_t key, const std::function<void (juce::Graphics&)>& painter)
{
    const float s = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Written as a negation so that NaN is caught too; the layer is then painted directly and the
    // cache left alone.
    if (! (s > 0.0f) || ! std::isfinite (s))
    {
        painter (g);
        return;
    }
    if (! cached.isValid() || key != cachedKey || std::abs (s - cachedScale) > 0.001f * s)
    {
        // Software image: the blit below reads its pixels straight.
        cached = juce::Image (opaque ? juce::Image::RGB : juce::Image::ARGB, (int) std::ceil (stageWidth * s), (int) std::ceil (stageHeight * s), ! opaque,
                              juce::SoftwareImageType());
        juce::Graphics into (cached);
        into.addTransform (juce::AffineTransform::scale (s));
        painter (into);
        findInk();
        cachedScale = s;
        cachedKey = key;
    }
    // The clip in the cache's pixels, a pixel wider for rounding.
    const auto clip = (g.getClipBounds().toFloat() * s).getSmallestIntegerContainer().expanded (1);
    juce::Graphics::ScopedSaveState keep (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    for (const auto& run : inked)
    {
        const auto part = run.getIntersection (clip);
        // At scale 1.5 a part at pixel 300 is placed at stage 200, which g's own scale takes back
        // to pixel 300, so pixels map one to one.
        if (! part.isEmpty())
            g.drawImageTransformed (cached.getClippedImage (part),
                                    juce::AffineTransform::translation ((float) part.getX(), (float) part.getY()).scaled (1.0f / s));
    }
}

void StageCache::findInk()
{
    inked.clear();
    // An RGB image has no alpha to scan, so all of it is one run.
    if (opaque)
    {
        inked.push_back (cached.getBounds());
        return;
    }
    const juce::Image::BitmapData data (cached, juce::Image::BitmapData::readOnly);
    std::vector<char> used ((size_t) data.width);
    for (int top = 0; top < data.height; top += bandRows)
    {
        const int rows = std::min (bandRows, data.height - top);
        std::fill (used.begin(), used.end(), 0);
        int firstRow = -1, lastRow = -1;
        for (int y = top; y < top + rows; ++y)
        {
            const auto* row = reinterpret_cast<const juce::PixelARGB*> (data.getLinePointer (y));
            bool any = false;
            for (int x = 0; x < data.width; ++x)
                if (row[x].getAlpha() != 0)
                    used[(size_t) x] = 1, any = true;
            if (any)
            {
                if (firstRow < 0)
                    firstRow = y;
                lastRow = y;
            }
        }
        if (firstRow < 0)
            continue;
        for (int x = 0; x < data.width;)
        {
            if (used[(size_t) x] == 0)
            {
                ++x;
                continue;
            }
            // end is one past the last ink and gap counts the clear columns since. After ink at
            // column 20, ink at 84 joins the run (63 clear), but ink at 85 starts another (64
            // clear).
            int end = x + 1, gap = 0;
            for (int c = end; c < data.width && gap < splitGap; ++c)
            {
                if (used[(size_t) c] != 0)
                    end = c + 1, gap = 0;
                else
                    ++gap;
            }
            inked.push_back ({ x, firstRow, end - x, lastRow - firstRow + 1 });
            // Runs never overlap, so translucent ink is not blended twice.
            x = end;
        }
    }
}
} // namespace tonewell::solvane
