// The cabinet sketch under the cabin's cabinet screen: the drawn cabinet of a cabinet text,
// tinted in cream and kept per text and display scale, and nothing for a text that names no
// cabinet.
#include "solvane/cabin/CabSketch.h"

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
