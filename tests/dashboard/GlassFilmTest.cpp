#include "dashboard/GlassFilm.h"
#include "SamePixels.h"

#include "FaceProbe.h"

#include <gtest/gtest.h>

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
} // namespace
} // namespace tonewell::brasslark
