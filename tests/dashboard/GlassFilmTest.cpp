#include "dashboard/GlassFilm.h"
#include "SamePixels.h"

#include "FaceProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace tonewell::brasslark
{
namespace
{
using testsupport::samePixels;

// Mean difference of alpha between a texture and a scale-2 texture read back in 2 x 2 blocks,
// with the second one shifted by `shift` units.
double meanAlphaDifference (const juce::Image& one, const juce::Image& two, int shift)
{
    double total = 0;
    int n = 0;
    for (int y = 0; y < one.getHeight(); ++y)
        for (int x = 0; x + shift < one.getWidth(); ++x)
        {
            const int bx = 2 * (x + shift), by = 2 * y;
            const int block = two.getPixelAt (bx, by).getAlpha() + two.getPixelAt (bx + 1, by).getAlpha()
                            + two.getPixelAt (bx, by + 1).getAlpha() + two.getPixelAt (bx + 1, by + 1).getAlpha();
            total += std::abs (block / 4.0 - one.getPixelAt (x, y).getAlpha());
            ++n;
        }
    return total / n;
}

// A backdrop with every pixel different, so a film blended wrongly shows.
juce::Image backdrop (int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 7), (juce::uint8) (y * 5), (juce::uint8) ((x + y) * 3)));
    return image;
}

// The film of `film`'s size drawn over the backdrop as the film always drew itself: its
// texture at the pixel scale, resampled through `place`; or the film painting itself there.
juce::Image filmOver (GlassFilm* film, int width, int height, const juce::AffineTransform& place, juce::Rectangle<int> clip = {})
{
    auto image = backdrop (320, 200);
    juce::Graphics g (image);
    if (! clip.isEmpty())
        g.reduceClipRegion (clip);
    g.addTransform (place);
    if (film != nullptr)
    {
        film->paintEntireComponent (g, true);
        return image;
    }
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto texture = glassTexture (width, height, scale);
    g.drawImageTransformed (texture, juce::AffineTransform::scale ((float) width / (float) texture.getWidth(), (float) height / (float) texture.getHeight()));
    return image;
}

// The largest difference of any channel between two pictures of one size.
int largestDifference (const juce::Image& a, const juce::Image& b)
{
    int most = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            most = std::max ({ most, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()),
                               std::abs (p.getAlpha() - q.getAlpha()) });
        }
    return most;
}

TEST (GlassFilm, TextureIsRepeatableAndFollowsTheScale)
{
    const auto a = glassTexture (200, 120, 1.0f), b = glassTexture (200, 120, 1.0f);
    EXPECT_TRUE (samePixels (a, b));
    const auto twice = glassTexture (200, 120, 2.0f);
    EXPECT_EQ (twice.getWidth(), 400);
    EXPECT_EQ (twice.getHeight(), 240);
    EXPECT_EQ (glassTexture (200, 120, 1.5f).getWidth(), 300);

    // The same specks and scratches at the same places in component units: read back at the
    // lower scale the two agree far better than with one shifted by a few units.
    EXPECT_LT (meanAlphaDifference (a, twice, 0) * 3, meanAlphaDifference (a, twice, 3));
}

TEST (GlassFilm, DrawsFaintMarksAllOver)
{
    const auto t = glassTexture (300, 200, 1.0f);
    int marked = 0, maxAlpha = 0;
    for (int y = 0; y < t.getHeight(); ++y)
        for (int x = 0; x < t.getWidth(); ++x)
        {
            const int alpha = t.getPixelAt (x, y).getAlpha();
            maxAlpha = std::max (maxAlpha, alpha);
            marked += alpha > 0 ? 1 : 0;
        }
    EXPECT_GT (marked, t.getWidth() * t.getHeight() / 2); // the vignette and sheen cover it
    EXPECT_LT (maxAlpha, 128);                            // but it stays a faint film
    EXPECT_GT (maxAlpha, 20);                             // with visible specks
}

TEST (GlassFilm, TinyAndEmptySizesGiveOnePixel)
{
    for (const auto size : { 0, 1 })
    {
        const auto t = glassTexture (size, size, 1.0f);
        EXPECT_EQ (t.getWidth(), 1);
        EXPECT_EQ (t.getHeight(), 1);
    }
}

TEST (GlassFilm, KeepsItsTextureUntilThePixelScaleChanges)
{
    GlassFilm film;
    bool self = true, children = true;
    film.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);
    EXPECT_FALSE (film.isOpaque());
    film.setSize (160, 90);
    face::test::paintOf (film);
    ASSERT_TRUE (film.texture.isValid());
    EXPECT_FLOAT_EQ (film.textureScale, 1.0f);
    const auto* first = film.texture.getPixelData();

    film.setSize (200, 100);
    const auto stretched = face::test::paintOf (film);
    EXPECT_EQ (film.texture.getPixelData(), first);
    EXPECT_EQ (film.texture.getWidth(), 160);
    EXPECT_GT (stretched.getPixelAt (199, 99).getAlpha(), 0); // stretched to the new corner

    juce::Image doubled (juce::Image::ARGB, 400, 200, true);
    juce::Graphics g (doubled);
    g.addTransform (juce::AffineTransform::scale (2.0f));
    film.paintEntireComponent (g, true);
    EXPECT_NE (film.texture.getPixelData(), first);
    EXPECT_FLOAT_EQ (film.textureScale, 2.0f);
    EXPECT_EQ (film.texture.getWidth(), 400);
}

// The film keeps the texture as the renderer resamples it onto its pixel grid and copies that;
// its pixels must be those of the texture resampled afresh over the whole film, on every grid
// the editor meets (whole pixels, the stage's fractional scales, sub-pixel offsets), and a
// repaint of part of it must show the same pixels there. (Resampling afresh under a partial
// repaint could differ from the whole by a level or two where the renderer's spans start.)
TEST (GlassFilm, CopiesTheResampledTextureWithTheSamePixels)
{
    struct Grid
    {
        const char* name;
        juce::AffineTransform place;
    };
    const Grid grids[] = {
        { "whole pixels", juce::AffineTransform::translation (12.0f, 9.0f) },
        { "half scale, odd place", juce::AffineTransform::translation (25.0f, 13.0f).scaled (0.5f) },
        { "the first window's stage", juce::AffineTransform::translation (31.0f, 17.0f).scaled (1024.0f / 1672.0f).translated (0.0f, 3.0f) },
        { "sub-pixel offset", juce::AffineTransform::scale (0.75f).translated (10.3f, 4.6f) },
        { "scale above one", juce::AffineTransform::scale (1.37f).translated (2.5f, 1.25f) },
        { "the stage at 0.612", juce::AffineTransform::scale (0.612f).translated (7.4f, 5.9f) },
    };
    const juce::Rectangle<int> part (40, 30, 61, 47);
    for (const auto& grid : grids)
    {
        SCOPED_TRACE (grid.name);
        GlassFilm film;
        film.setBounds (0, 0, 180, 110);
        const auto before = filmOver (nullptr, 180, 110, grid.place);
        const auto first = filmOver (&film, 180, 110, grid.place);
        EXPECT_TRUE (film.placed.isValid());
        EXPECT_TRUE (samePixels (before, first));
        EXPECT_GT (largestDifference (backdrop (320, 200), first), 10); // the film is there

        const auto partly = filmOver (&film, 180, 110, grid.place, part);
        EXPECT_TRUE (samePixels (before.getClippedImage (part).createCopy(), partly.getClippedImage (part).createCopy()));
        EXPECT_TRUE (samePixels (backdrop (320, 200).getClippedImage ({ 0, 0, 320, 30 }).createCopy(), partly.getClippedImage ({ 0, 0, 320, 30 }).createCopy()));
    }
}

// What the copy was made for is checked on every paint: a new size, pixel scale or sub-pixel
// offset makes it again, and the picture then is that of the new place.
TEST (GlassFilm, MakesItsCopyAgainWhenSizeScaleOrOffsetChange)
{
    GlassFilm film;
    film.setBounds (0, 0, 180, 110);
    const auto place = juce::AffineTransform::scale (0.612f).translated (7.4f, 5.9f);
    filmOver (&film, 180, 110, place);
    const auto* firstCopy = film.placed.getPixelData();
    filmOver (&film, 180, 110, place.translated (3.0f, -2.0f)); // whole pixels on: the same copy
    EXPECT_EQ (film.placed.getPixelData(), firstCopy);

    struct Change
    {
        const char* name;
        int width, height;
        juce::AffineTransform place;
    };
    const Change changes[] = {
        { "wider", 240, 110, place },
        { "sub-pixel offset", 240, 110, place.translated (0.5f, 0.0f) },
        { "pixel scale", 240, 110, juce::AffineTransform::scale (1.2f).translated (7.4f, 5.9f) },
    };
    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.name);
        const auto* copyBefore = film.placed.getPixelData();
        film.setSize (change.width, change.height);
        const auto shown = filmOver (&film, change.width, change.height, change.place);
        EXPECT_NE (film.placed.getPixelData(), copyBefore);
        // The texture is made for a new scale only; a new size stretches the old one, as before.
        juce::Image reference = backdrop (320, 200);
        {
            juce::Graphics g (reference);
            g.addTransform (change.place);
            g.drawImageTransformed (film.texture, juce::AffineTransform::scale ((float) change.width / (float) film.texture.getWidth(),
                                                                                 (float) change.height / (float) film.texture.getHeight()));
        }
        EXPECT_TRUE (samePixels (reference, shown));
        const auto corner = juce::Point<float> ((float) change.width - 1.0f, (float) change.height - 1.0f).transformedBy (change.place).toInt();
        EXPECT_NE (shown.getPixelAt (corner.x, corner.y), backdrop (320, 200).getPixelAt (corner.x, corner.y)); // reaches the new corner
    }
}
} // namespace
} // namespace tonewell::brasslark
