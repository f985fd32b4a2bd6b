// The cabinet sketch under the cabin's cabinet screen (the drawn cabinet of a cabinet text,
// tinted in cream and kept per text and display scale, nothing for a text that names no
// cabinet), and the wells and words the cabin engraves round its controls.
#include "solvane/cabin/CabSketch.h"
#include "solvane/cabin/CabinLayers.h"

#include "cabinet/Presets.h"
#include "cabinet/State.h"

#include <gtest/gtest.h>

namespace tonewell::solvane::test
{
namespace
{
juce::String presetText (int i)
{
    return juce::String::fromUTF8 (cabir::State::toToml (cabir::Presets::top12 (2)[(size_t) i].state).c_str());
}

// The sketch painted at a display scale into an image of its size times that scale.
juce::Image paintAt (CabSketch& sketch, float scale)
{
    juce::Image image (juce::Image::ARGB, (int) std::ceil (sketch.getWidth() * scale), (int) std::ceil (sketch.getHeight() * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    sketch.paint (g);
    return image;
}

struct Inked
{
    int pixels = 0, offCream = 0;
};

// How many pixels show, and how many of those are not the cream ink at some alpha.
Inked inkOf (const juce::Image& image)
{
    const juce::Colour cream (CabSketch::cream);
    Inked inked;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            if (c.getAlpha() < 24)
                continue;
            ++inked.pixels;
            if (std::abs (c.getRed() - cream.getRed()) > 6 || std::abs (c.getGreen() - cream.getGreen()) > 6
                || std::abs (c.getBlue() - cream.getBlue()) > 6)
                ++inked.offCream;
        }
    return inked;
}
} // namespace

TEST (CabSketch, DrawsTheCabinetInCreamAndKeepsThePicturePerTextAndScale)
{
    CabSketch sketch;
    sketch.setBounds (0, 0, 150, 96);
    juce::String text = presetText (0);
    sketch.text = [&text] { return text; };
    sketch.refresh();
    ASSERT_GE (sketch.model(), 0);

    const auto once = paintAt (sketch, 1.0f);
    const auto inked = inkOf (once);
    EXPECT_GT (inked.pixels, 200);
    EXPECT_EQ (inked.offCream, 0);
    // Inside the margin of 6 on every side.
    for (int x = 0; x < 150; ++x)
        EXPECT_EQ (once.getPixelAt (x, 2).getAlpha(), 0) << x;

    // The same text and scale: the picture is kept, not drawn again.
    const auto* kept = sketch.picture().getPixelData();
    paintAt (sketch, 1.0f);
    EXPECT_EQ (sketch.picture().getPixelData(), kept);
    sketch.refresh();
    EXPECT_EQ (sketch.picture().getPixelData(), kept);

    // A finer display draws it again at its pixels; below 1 it is drawn at 1, above 4 at 4.
    const int width1 = sketch.picture().getWidth();
    paintAt (sketch, 2.0f);
    EXPECT_EQ (sketch.pictureScale(), 2.0f);
    EXPECT_NEAR (sketch.picture().getWidth(), 2 * width1, 3);
    paintAt (sketch, 0.5f);
    EXPECT_EQ (sketch.pictureScale(), 1.0f);
    paintAt (sketch, 8.0f);
    EXPECT_EQ (sketch.pictureScale(), 4.0f);

    // Another cabinet: a new picture at once.
    text = presetText (5);
    sketch.refresh();
    EXPECT_FALSE (sketch.picture().isValid());
    EXPECT_GT (inkOf (paintAt (sketch, 1.0f)).pixels, 200);
}

TEST (CabSketch, ATextThatNamesNoCabinetPaintsNothing)
{
    for (const char* text : { "", "not a cabinet", "box = \"no-such-box\"\n" })
    {
        SCOPED_TRACE (text);
        CabSketch sketch;
        sketch.setBounds (0, 0, 150, 96);
        sketch.text = [text] { return juce::String (text); };
        sketch.timerCallback();
        EXPECT_EQ (sketch.model(), -1);
        EXPECT_EQ (inkOf (paintAt (sketch, 1.0f)).pixels, 0);
    }
}
} // namespace tonewell::solvane::test

namespace tonewell::solvane::test
{
// The engraved wells are recessed: a lit lower edge, a shaded upper one, a dark body; a slot
// wider than tall has straight edge lines, a taller one lit arcs at its ends.
TEST (CabinWells, RoundAndSlotWellsAreLitBelowAndShadedAbove)
{
    juce::Image image (juce::Image::ARGB, 300, 200, true);
    {
        juce::Graphics g (image);
        paintRoundWell (g, { 100, 100 }, 76);
        paintSlotWell (g, { 20, 170, 220, 12 });
        paintSlotWell (g, { 250, 20, 16, 116 });
    }
    const auto lit = [] (juce::Colour c) { return c.getAlpha() > 60 && c.getRed() > c.getBlue() + 40 && c.getBrightness() > 0.35f; };
    const auto dark = [] (juce::Colour c) { return c.getAlpha() > 100 && c.getBrightness() < 0.12f; };
    EXPECT_TRUE (lit (image.getPixelAt (100, 138))) << "the round well's lower edge";
    EXPECT_TRUE (dark (image.getPixelAt (100, 63))) << "its upper edge";
    EXPECT_EQ (image.getPixelAt (100, 100).getAlpha(), 255) << "its body";
    EXPECT_TRUE (lit (image.getPixelAt (130, 182))) << "the strip's lower line";
    EXPECT_TRUE (dark (image.getPixelAt (130, 171))) << "its upper line";
    EXPECT_TRUE (lit (image.getPixelAt (258, 136))) << "the column's lower arc";
    EXPECT_FALSE (lit (image.getPixelAt (21, 181))) << "no arc at the strip's end";
}

// A name without a sign is engraved in the face font at the readings' height, squeezed into
// its room when it is wider, never wrapped.
TEST (CabinWells, AnEngravedWordIsSqueezedIntoItsRoom)
{
    const auto inkWidth = [] (float maxWidth) {
        juce::Image image (juce::Image::ARGB, 300, 60, true);
        {
            juce::Graphics g (image);
            engraveText (g, "High mid", juce::Colour (0xff120a05), false, juce::Colour (0x80ffc08a), { 150, 30 }, maxWidth);
        }
        int left = 300, right = -1, top = 60, bottom = -1;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 300; ++x)
                if (image.getPixelAt (x, y).getAlpha() > 64)
                {
                    left = std::min (left, x);
                    right = std::max (right, x);
                    top = std::min (top, y);
                    bottom = std::max (bottom, y);
                }
        return std::pair (right - left + 1, bottom - top + 1);
    };
    const auto wide = inkWidth (250), narrow = inkWidth (50);
    EXPECT_GT (wide.first, 70) << "letters at the readings' height";
    EXPECT_GT (wide.second, 13);
    EXPECT_LE (narrow.first, 52);
    EXPECT_EQ (narrow.second, wide.second) << "squeezed across only";
}
} // namespace tonewell::solvane::test
