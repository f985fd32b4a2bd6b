// The stage cache: what it copies matches painting directly at the screen's density, and it
// paints again exactly when the key or the scale moves.
#include "solvane/cabin/StageCache.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tonewell::solvane::test
{
namespace
{
void scene (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xc0e08040));
    g.fillEllipse (300, 200, 600, 400);
    g.setColour (juce::Colour (0xff2040a0));
    g.fillRect (1000.0f, 100.0f, 300.0f, 700.0f);
}

juce::Image paintAt (float scale, StageCache* cache, std::uint64_t key, int* paints)
{
    juce::Image out (juce::Image::ARGB, (int) (1672 * scale), (int) (941 * scale), true, juce::SoftwareImageType());
    juce::Graphics g (out);
    g.fillAll (juce::Colour (0xff101010));
    g.addTransform (juce::AffineTransform::scale (scale));
    const auto painter = [paints] (juce::Graphics& c) {
        ++*paints;
        scene (c);
    };
    if (cache != nullptr)
        cache->draw (g, key, painter);
    else
        painter (g);
    return out;
}

int worstDifference (const juce::Image& a, const juce::Image& b)
{
    int worst = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            worst = std::max ({ worst, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                std::abs (p.getBlue() - q.getBlue()) });
        }
    return worst;
}
} // namespace

TEST (StageCache, CopiesWhatDirectPaintingDrawsAndRepaintsOnlyOnANewKeyOrScale)
{
    for (const float scale : { 1.0f, 0.5f, 1.25f })
    {
        SCOPED_TRACE (scale);
        StageCache cache;
        int direct = 0, cached = 0;
        const auto expected = paintAt (scale, nullptr, 0, &direct);
        EXPECT_LE (worstDifference (paintAt (scale, &cache, 7, &cached), expected), 2);
        EXPECT_LE (worstDifference (paintAt (scale, &cache, 7, &cached), expected), 2);
        EXPECT_EQ (cached, 1);
        paintAt (scale, &cache, 8, &cached);
        EXPECT_EQ (cached, 2);
        paintAt (scale * 2.0f, &cache, 8, &cached);
        EXPECT_EQ (cached, 3);
        cache.clear();
        paintAt (scale * 2.0f, &cache, 8, &cached);
        EXPECT_EQ (cached, 4);
    }
}
} // namespace tonewell::solvane::test
