// The stage cache: what it copies matches painting directly at the screen's density, through
// any clip and across clear stretches between its ink, and it paints again exactly when the
// key or the scale moves.
#include "solvane/cabin/StageCache.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tonewell::solvane::test
{
namespace
{
// Paints one fixed scene twice, once straight into an image and once through a StageCache, and
// compares the two pixel by pixel. Both routes run through paintAt with the same transform, clip
// and painter, so a difference can come only from the cache. The painter counts its own calls, and
// a cache kept across several calls shows by that count whether it reused its picture.
void scene (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xc0e08040));
    g.fillEllipse (300, 200, 600, 400);
    g.setColour (juce::Colour (0xff2040a0));
    g.fillRect (1000.0f, 100.0f, 300.0f, 700.0f);
    // Specks with short and long clear gaps between them, and a faint one on its own.
    g.setColour (juce::Colour (0x90ffffff));
    for (const float x : { 60.0f, 75.0f, 160.0f, 1500.0f })
        g.fillRect (x, 880.0f, 3.0f, 2.0f);
    // White at alpha 16 over the ground of 16 adds about 15 levels at scale 1, and about 4 at half
    // scale, where the speck covers a quarter of a pixel. Both exceed the tolerance of 2, so a
    // cache that took the speck for clear ground would fail.
    g.setColour (juce::Colour (0x10ffffff));
    g.fillRect (1600.0f, 20.0f, 1.0f, 1.0f);
}

// A null cache gives the reference picture and leaves the key unused. An empty clip list means no
// clip at all, not a clip that hides everything.
juce::Image paintAt (float scale, StageCache* cache, std::uint64_t key, int* paints, const juce::RectangleList<int>& clip = {})
{
    juce::Image out (juce::Image::ARGB, (int) (1672 * scale), (int) (941 * scale), true, juce::SoftwareImageType());
    juce::Graphics g (out);
    g.fillAll (juce::Colour (0xff101010));
    // The scale goes on before the clip, so clip regions are given in stage units and hold for any
    // scale.
    g.addTransform (juce::AffineTransform::scale (scale));
    if (! clip.isEmpty())
        g.reduceClipRegion (clip);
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
        // Two draws with key 7 at one scale share a single paint.
        EXPECT_EQ (cached, 1);
        paintAt (scale, &cache, 8, &cached);
        EXPECT_EQ (cached, 2);
        // The key stays at 8 here, so the doubled scale alone must cause the third paint.
        paintAt (scale * 2.0f, &cache, 8, &cached);
        EXPECT_EQ (cached, 3);
        cache.clear();
        paintAt (scale * 2.0f, &cache, 8, &cached);
        EXPECT_EQ (cached, 4);
    }
}

TEST (StageCache, ThroughAnyClipItCopiesWhatDirectPaintingDraws)
{
    struct Clip
    {
        const char* what;
        juce::RectangleList<int> region;
    };
    juce::RectangleList<int> two ({ 280, 180, 100, 100 });
    two.add ({ 1200, 700, 300, 200 });
    const Clip clips[] = {
        { "between the shapes", juce::RectangleList<int> ({ 905, 90, 90, 500 }) },
        { "across both", juce::RectangleList<int> ({ 700, 300, 500, 80 }) },
        { "two rectangles apart", two },
        { "over the specks", juce::RectangleList<int> ({ 50, 870, 1600, 20 }) },
        { "the faint speck", juce::RectangleList<int> ({ 1595, 15, 10, 10 }) },
    };
    for (const float scale : { 1.0f, 0.5f, 2.0f })
        for (const auto& c : clips)
        {
            SCOPED_TRACE (juce::String (c.what) + " at " + juce::String (scale));
            StageCache cache;
            int paints = 0;
            const auto expected = paintAt (scale, nullptr, 0, &paints, c.region);
            // Built through the whole stage, then drawn through the clip, and built through the clip.
            paintAt (scale, &cache, 1, &paints);
            EXPECT_LE (worstDifference (paintAt (scale, &cache, 1, &paints, c.region), expected), 2);
            // The first cache was filled without a clip; this one sees the clip on its very first
            // draw.
            StageCache fresh;
            EXPECT_LE (worstDifference (paintAt (scale, &fresh, 1, &paints, c.region), expected), 2);
        }
}
} // namespace tonewell::solvane::test
