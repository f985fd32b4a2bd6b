#include "solvane/cabin/StageCache.h"

#include <algorithm>
#include <cmath>

namespace tonewell::solvane
{
namespace
{
constexpr float stageWidth = 1672.0f, stageHeight = 941.0f;
// The bounds of every pixel with any alpha.
juce::Rectangle<int> inkedBounds (const juce::Image& image)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    int x0 = data.width, y0 = data.height, x1 = -1, y1 = -1;
    for (int y = 0; y < data.height; ++y)
    {
        const auto* row = reinterpret_cast<const juce::PixelARGB*> (data.getLinePointer (y));
        int first = -1, last = -1;
        for (int x = 0; x < data.width; ++x)
            if (row[x].getAlpha() != 0)
            {
                if (first < 0)
                    first = x;
                last = x;
            }
        if (first < 0)
            continue;
        x0 = std::min (x0, first);
        x1 = std::max (x1, last);
        y0 = std::min (y0, y);
        y1 = y;
    }
    return x1 < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}
} // namespace

std::uint64_t mixKey (std::uint64_t key, std::uint64_t v)
{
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
        inked = opaque ? cached.getBounds() : inkedBounds (cached);
        cachedScale = s;
        cachedKey = key;
    }
    if (inked.isEmpty())
        return;
    juce::Graphics::ScopedSaveState keep (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (cached.getClippedImage (inked),
                            juce::AffineTransform::translation ((float) inked.getX(), (float) inked.getY()).scaled (1.0f / s));
}
} // namespace tonewell::solvane
