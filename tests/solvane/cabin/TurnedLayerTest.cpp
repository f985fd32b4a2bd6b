// The turned layer: what it draws matches JUCE's own bilinear draw of the turned art at any
// angle, screen density and clip, and it leaves pixels far from the ink untouched; under an
// area painted over afterwards it draws nothing only where the ink cannot reach past it.
#include "solvane/cabin/TurnedLayer.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tonewell::solvane::test
{
namespace
{
// A rim with spokes and a hub on a clear ground, like the wheel art.
juce::Image wheelArt()
{
    juce::Image art (juce::Image::ARGB, 181, 163, true, juce::SoftwareImageType());
    juce::Graphics g (art);
    g.setColour (juce::Colour (0xd0804020));
    g.drawEllipse (12, 8, 157, 147, 9);
    g.setColour (juce::Colour (0xff30a0e0));
    for (int i = 0; i < 4; ++i)
        g.fillRect (juce::Rectangle<float> (86, 10, 9, 143).transformedBy (juce::AffineTransform::rotation ((float) i * 0.785f, 90.5f, 81.5f)));
    g.setColour (juce::Colour (0x80f0e020));
    g.fillEllipse (70, 62, 41, 39);
    return art;
}

// Ink up to every edge, so the art's own border shows.
juce::Image edgeArt()
{
    juce::Image art (juce::Image::ARGB, 140, 90, false, juce::SoftwareImageType());
    juce::Graphics g (art);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe0c080), 0, 0, juce::Colour (0xff4060a0), 140, 90, false));
    g.fillAll();
    return art;
}

struct Turn
{
    float degrees, scale;
    juce::Rectangle<int> clip;     // stage units; empty for the whole stage
    float artScale = 1.1f;
};

juce::Image paint (const Turn& c, const juce::Image& art, TurnedLayer* layer, juce::Rectangle<int> covered = {}, bool cover = false)
{
    const int w = (int) std::ceil (400 * c.scale), h = (int) std::ceil (300 * c.scale);
    juce::Image out (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (out);
    g.fillAll (juce::Colour (0xff182028));
    g.addTransform (juce::AffineTransform::scale (c.scale));
    if (! c.clip.isEmpty())
        g.reduceClipRegion (c.clip);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    const auto t = juce::AffineTransform::scale (c.artScale).translated (103.0f, 61.0f).rotated (juce::degreesToRadians (c.degrees), 203.0f, 151.0f);
    if (layer != nullptr)
        layer->draw (g, art, t, covered);
    else
        g.drawImageTransformed (art, t);
    if (cover)
    {
        g.reduceClipRegion (covered);
        g.fillAll (juce::Colour (0xff406080));
    }
    return out;
}
} // namespace

TEST (TurnedLayer, DrawsWhatJuceDrawsAndNothingElse)
{
    const Turn turns[] = {
        { 0.0f, 1.0f, {} },    { 17.3f, 1.0f, {} },   { 90.0f, 1.0f, {} },   { -133.0f, 1.0f, {} },
        { 41.0f, 0.5f, {} },   { -7.5f, 2.0f, {} },   { 29.0f, 1.0f, { 150, 120, 61, 47 } },
        { 63.0f, 2.0f, { 100, 60, 90, 200 } }, { 0.0f, 1.0f, {}, 0.9991f }, { 0.05f, 1.0f, {}, 1.0f },
    };
    for (const auto& art : { wheelArt(), edgeArt() })
    for (const auto& c : turns)
    {
        SCOPED_TRACE (juce::String (c.degrees) + " deg at " + juce::String (c.scale) + "x on " + juce::String (art.getWidth()));
        TurnedLayer layer;
        const auto expected = paint (c, art, nullptr), got = paint (c, art, &layer);
        // Inside, the same sums as JUCE's; where art cut at its border meets the screen pixel
        // grid at an angle, its edge's coverage is estimated to within an eighth.
        const int tolerance = art.getWidth() == 140 ? 40 : 2;
        int worst = 0, changed = 0, changedByJuce = 0;
        const auto ground = expected.getPixelAt (0, 0);
        for (int y = 0; y < got.getHeight(); ++y)
            for (int x = 0; x < got.getWidth(); ++x)
            {
                const auto p = got.getPixelAt (x, y), q = expected.getPixelAt (x, y);
                worst = std::max ({ worst, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                    std::abs (p.getBlue() - q.getBlue()) });
                changed += p != ground ? 1 : 0;
                changedByJuce += q != ground ? 1 : 0;
            }
        EXPECT_LE (worst, tolerance);
        EXPECT_GT (changedByJuce, 0);
        EXPECT_NEAR (changed, changedByJuce, changedByJuce / 100 + 8);
    }
}

TEST (TurnedLayer, LeavesOutOnlyRowsWhoseInkStaysUnderWhatCoversIt)
{
    // The wheel art's ink turns about (203, 151) within about 100 units; below the covered
    // area's top edge it spans at most 115..290.
    struct Case
    {
        const char* what;
        juce::Rectangle<int> covered;
        bool leftOut;
    };
    const Case cases[] = {
        { "covered wide and deep enough", { 60, 200, 290, 100 }, true },
        { "too narrow for the ink", { 150, 200, 100, 100 }, false },
        { "ink below its foot", { 60, 225, 290, 10 }, false },
        { "wholly below the ink", { 0, 260, 400, 40 }, true },
    };
    const auto art = wheelArt();
    for (const auto& c : cases)
        for (const float scale : { 1.0f, 2.0f })
            for (const float degrees : { 0.5f, 47.0f })
            {
                SCOPED_TRACE (juce::String (c.what) + " at " + juce::String (scale) + "x, " + juce::String (degrees) + " deg");
                // Fill the covered area only after the draw, as the front panel does: the same as
                // JUCE's draw of the whole turn.
                const Turn turn { degrees, scale, {} };
                TurnedLayer layer;
                const auto expected = paint (turn, art, nullptr, c.covered, true);
                const auto got = paint (turn, art, &layer, c.covered, true);
                int worst = 0;
                for (int y = 0; y < got.getHeight(); ++y)
                    for (int x = 0; x < got.getWidth(); ++x)
                    {
                        const auto p = got.getPixelAt (x, y), q = expected.getPixelAt (x, y);
                        worst = std::max ({ worst, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                            std::abs (p.getBlue() - q.getBlue()) });
                    }
                EXPECT_LE (worst, 2);

                // Before the cover is painted: inked pixels under it only when rows were kept.
                TurnedLayer bare;
                const auto under = paint (turn, art, &bare, c.covered);
                const auto ground = under.getPixelAt (0, 0);
                const auto inside = (c.covered.toFloat() * scale).getSmallestIntegerContainer().reduced (1);
                int inked = 0;
                for (int y = inside.getY(); y < std::min (inside.getBottom(), under.getHeight()); ++y)
                    for (int x = inside.getX(); x < std::min (inside.getRight(), under.getWidth()); ++x)
                        inked += under.getPixelAt (x, y) != ground ? 1 : 0;
                if (c.leftOut)
                    EXPECT_EQ (inked, 0);
                else
                    EXPECT_GT (inked, 0);
            }
}
} // namespace tonewell::solvane::test
