// The face drawing helpers: opaque bounds and their memo, the key, curves, cut glyphs and
// lettering, painted into images.
#include "FaceProbe.h"

#include "face/ArtDrawing.h"
#include "face/FaceFont.h"
#include "face/KeyDrawing.h"
#include "face/Lettering.h"
#include "face/LineDrawing.h"
#include "face/OpaqueBounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace tonewell::face
{
namespace
{
// Paints the face's drawing helpers into transparent off-screen images and judges them by the
// bounds of their ink or by single pixels. Tests that draw directly keep the juce::Graphics in an
// inner scope, so that it is gone before the pixels are read. The opaqueBounds tests run on one
// memo that outlives each of them, so entries may be present from earlier images; they check
// limits on its size, not exact counts. Expected positions are worked out from the box or radius
// handed to the helper.
juce::Image argbWithPixel (int w, int h, int x, int y, juce::uint8 alpha = 255)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.setPixelAt (x, y, juce::Colours::white.withAlpha (alpha));
    return image;
}

// Starts fully transparent, so alpha found later was put there by the helper under test.
juce::Image canvas (int w = 120, int h = 80)
{
    return juce::Image (juce::Image::ARGB, w, h, true);
}
} // namespace

TEST (OpaqueBounds, TableOfPixelFormats)
{
    // Pixels of alpha 200 and 129 count, the one of 128 does not: columns 3 to 6 and rows 2 to 5
    // make 4 x 4. Were 128 let in, the box would grow to 7 x 6.
    juce::Image single (juce::Image::SingleChannel, 10, 8, true);
    single.setPixelAt (3, 2, juce::Colours::white.withAlpha ((juce::uint8) 200));
    single.setPixelAt (6, 5, juce::Colours::white.withAlpha ((juce::uint8) 129));
    single.setPixelAt (9, 7, juce::Colours::white.withAlpha ((juce::uint8) 128)); // not above 128

    juce::Image argb (juce::Image::ARGB, 20, 12, true);
    {
        juce::Graphics g (argb);
        g.setColour (juce::Colours::red);
        g.fillRect (4, 3, 7, 5);
    }

    struct Case
    {
        const char* what;
        juce::Image image;
        juce::Rectangle<float> expected;
    };
    // An RGB image has no alpha, so it counts as opaque all over even when cleared to black. A
    // null image and one without a pixel above 128 both give the empty rectangle.
    const std::vector<Case> cases {
        { "null", juce::Image(), {} },
        { "transparent", juce::Image (juce::Image::ARGB, 16, 9, true), {} },
        { "one pixel", argbWithPixel (16, 9, 5, 7), { 5.0f, 7.0f, 1.0f, 1.0f } },
        { "half-transparent pixel", argbWithPixel (16, 9, 5, 7, 128), {} },
        { "RGB", juce::Image (juce::Image::RGB, 13, 6, true), { 0.0f, 0.0f, 13.0f, 6.0f } },
        { "single channel", single, { 3.0f, 2.0f, 4.0f, 4.0f } },
        { "ARGB block", argb, { 4.0f, 3.0f, 7.0f, 5.0f } },
    };
    for (const auto& c : cases)
    {
        // alphaBounds measures the image itself; opaqueBounds goes through the memo, first to fill
        // it and then to be answered from it. All three must agree, for empty results as well.
        EXPECT_EQ (alphaBounds (c.image), c.expected) << c.what;
        EXPECT_EQ (opaqueBounds (c.image), c.expected) << c.what;
        EXPECT_EQ (opaqueBounds (c.image), c.expected) << c.what << " (remembered)";
    }
}

TEST (OpaqueBounds, MemoNeverAnswersForANewImageAtReusedStorage)
{
    // Freed pixel storage of one size is usually handed straight to the next image of that
    // size; whatever address each image gets, its own pixels must be measured.
    std::set<juce::ImagePixelData*> addresses;
    int reused = 0;
    for (int i = 0; i < 40; ++i)
    {
        // The image dies at the end of each round, which frees its storage for the next. The pixel
        // moves every time, so an answer remembered for the previous image would be wrong.
        const auto image = argbWithPixel (32, 32, i % 30, (i * 7) % 30);
        // The set holds addresses of images already freed; they are compared and never followed.
        reused += addresses.count (image.getPixelData()) ? 1 : 0;
        addresses.insert (image.getPixelData());
        ASSERT_EQ (opaqueBounds (image), juce::Rectangle<float> ((float) (i % 30), (float) ((i * 7) % 30), 1.0f, 1.0f)) << i;
    }
    EXPECT_GT (reused, 0) << "the allocator never reused storage, so this test proved nothing";
}

TEST (OpaqueBounds, MemoFollowsWritesAndStaysBounded)
{
    auto image = argbWithPixel (20, 20, 2, 2);
    EXPECT_EQ (opaqueBounds (image), juce::Rectangle<float> (2.0f, 2.0f, 1.0f, 1.0f));
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.fillRect (10, 10, 3, 3);
    }
    // The same image now spans from its old pixel at 2 to the block's end at 13, 11 each way. An
    // answer remembered from before the drawing would still be 1 x 1.
    EXPECT_EQ (opaqueBounds (image), juce::Rectangle<float> (2.0f, 2.0f, 11.0f, 11.0f));

    // Keeps every image alive, so the memo cannot shrink because images went away: only its own
    // limit can hold it down over three times as many entries.
    std::vector<juce::Image> alive;
    for (int i = 0; i < (int) opaqueBoundsMemoLimit * 3; ++i)
    {
        alive.push_back (argbWithPixel (4, 4, i % 4, 1));
        opaqueBounds (alive.back());
        ASSERT_LE (opaqueBoundsMemoSize(), opaqueBoundsMemoLimit);
    }
    // With so many images measured since, the first may have lost its entry; its bounds must come
    // out right whether remembered or measured again.
    EXPECT_EQ (opaqueBounds (alive.front()), juce::Rectangle<float> (0.0f, 1.0f, 1.0f, 1.0f));
    // The image from the first half of the test is still alive, which is why the memo need not be
    // empty afterwards.
    alive.clear();
    EXPECT_LE (opaqueBoundsMemoSize(), 2u) << "entries of freed images must go";
}

TEST (ArtDrawing, ArtFitsByItsVisiblePixels)
{
    // A 40 x 40 sprite whose visible part is the 10 x 20 block at (5, 10).
    juce::Image sprite (juce::Image::ARGB, 40, 40, true);
    {
        juce::Graphics g (sprite);
        g.setColour (juce::Colours::white);
        g.fillRect (5, 10, 10, 20);
    }
    auto image = canvas (100, 100);
    {
        juce::Graphics g (image);
        // The box is 60 wide and the scaled block 30, so it starts at 20 + (60 - 30) / 2 = 35.
        // Fitting the whole 40 x 40 sprite would scale it by 1.5 only and leave the block off
        // centre.
        drawArt (g, sprite, { 20.0f, 10.0f, 60.0f, 60.0f });
    }
    // k = min(60 / 10, 60 / 20) = 3: a 30 x 60 block centred in the box.
    EXPECT_EQ (test::inkBounds (image, 128), juce::Rectangle<int> (35, 10, 30, 60));

    auto plate = canvas (100, 100);
    {
        juce::Graphics g (plate);
        // The visible 10 x 20 block doubles to 20 x 40, and the last argument then halves the
        // height alone, which leaves a square.
        drawPlate (g, sprite, { 50.0f, 50.0f }, 20.0f, 0.0f, 0.5f);
    }
    // Visible width 20, height 2 x 20 x 0.5 = 20, centred on (50, 50).
    EXPECT_EQ (test::inkBounds (plate, 128), juce::Rectangle<int> (40, 40, 20, 20));

    auto none = canvas (100, 100);
    {
        juce::Graphics g (none);
        // The visible size is 0 x 0, and a scale taken as box over visible size would divide by
        // zero; the helpers have to stop before that.
        drawArt (g, juce::Image (juce::Image::ARGB, 8, 8, true), { 0.0f, 0.0f, 50.0f, 50.0f });
        drawPlate (g, juce::Image (juce::Image::ARGB, 8, 8, true), { 50.0f, 50.0f }, 20.0f, 0.0f, 1.0f);
        drawPlateOutline (g, juce::Image (juce::Image::ARGB, 8, 8, true), juce::Colours::white, { 50.0f, 50.0f }, 20.0f, 0.0f, 1.0f);
    }
    EXPECT_TRUE (test::inkBounds (none, 0).isEmpty()) << "art without visible pixels draws nothing";
}

TEST (KeyDrawing, CapsulePiecesOfAFortyByTwentyBox)
{
    // The source is a square key of side 20. Its halves become the two ends unscaled, and the
    // single column at 10 is stretched across the middle.
    const auto pieces = keyFittedPieces ({ 100.0f, 50.0f, 40.0f, 20.0f }, 20);
    EXPECT_EQ (pieces[0].source, juce::Rectangle<int> (0, 0, 10, 20));
    EXPECT_EQ (pieces[0].destination, juce::Rectangle<float> (100.0f, 50.0f, 10.0f, 20.0f));
    EXPECT_EQ (pieces[1].source, juce::Rectangle<int> (10, 0, 1, 20));
    // The middle runs from 109.75 to 130.25, a quarter unit under each end, so that no gap shows
    // at the joins.
    EXPECT_EQ (pieces[1].destination, juce::Rectangle<float> (109.75f, 50.0f, 20.5f, 20.0f));
    EXPECT_EQ (pieces[2].source, juce::Rectangle<int> (10, 0, 10, 20));
    EXPECT_EQ (pieces[2].destination, juce::Rectangle<float> (130.0f, 50.0f, 10.0f, 20.0f));
    // The side is the height times the display scale, 20 x 2 = 40 on a doubled screen, but never
    // under 8: a height of 5 still gives 8.
    EXPECT_EQ (keyFittedSide (20.0f, 1.0f), 20);
    EXPECT_EQ (keyFittedSide (20.0f, 2.0f), 40);
    EXPECT_EQ (keyFittedSide (5.0f, 1.0f), 8);

    // The capsule is drawn across the whole box: ink reaches both ends and the middle.
    auto image = canvas (60, 30);
    {
        juce::Graphics g (image);
        drawKeyFitted (g, { 10.0f, 5.0f, 40.0f, 20.0f }, 0.0f, 1.0f);
    }
    const auto ink = test::inkBounds (image, 128);
    EXPECT_NEAR (ink.getX(), 11, 1);
    EXPECT_NEAR (ink.getRight(), 49, 1);
    EXPECT_GT (image.getPixelAt (30, 15).getAlpha(), 200);
}

TEST (KeyDrawing, LitAndPressedStates)
{
    // Draws a key in an 80 x 80 box about (40, 40). Press comes before lit in the arguments, and
    // the two are varied separately below.
    const auto key = [] (float press, float lit) {
        auto image = canvas (80, 80);
        juce::Graphics g (image);
        drawKey (g, { 0.0f, 0.0f, 80.0f, 80.0f }, press, lit);
        return image;
    };
    // u = 2: ring of diameter 50 at radius 25 about (40, 40), 3.6 wide.
    const auto unlit = key (0.0f, 0.0f), lit = key (0.0f, 1.0f);
    // The ring's top lies at 40 - 25 = 15 on the centre column.
    const auto ringUnlit = unlit.getPixelAt (40, 15), ringLit = lit.getPixelAt (40, 15);
    EXPECT_LT (ringUnlit.getBrightness(), 0.3f);
    EXPECT_GT (ringLit.getBlue(), 200) << "a lit ring is violet";
    // Row 10 is 30 from the centre, inside the bezel's radius of 34, so it is solid whether the
    // key is lit or not.
    EXPECT_TRUE (unlit.getPixelAt (40, 10).getAlpha() > 200 && lit.getPixelAt (40, 10).getAlpha() > 200);
    // The glow of a lit key reaches beyond the bezel (diameter 68).
    EXPECT_EQ (unlit.getPixelAt (40, 4).getAlpha(), 0);
    // Row 4 is 36 from the centre, 2 past the bezel, where only the glow can leave ink.
    EXPECT_GT (lit.getPixelAt (40, 4).getAlpha(), 0);

    // Press 1.2 shrinks the cap to 0.88 x 40 = 35.2 and moves it 1.92 down.
    const auto pressed = key (1.2f, 0.0f);
    // Scans down the centre column for the first bright pixel. It begins at 18, below the ring,
    // which ends near 40 - 25 + 1.8 = 16.8, so a lit or bright ring is not taken for the cap. The
    // -1 for no cap fails both checks below.
    const auto capTop = [] (const juce::Image& im) {
        for (int y = 18; y < 40; ++y)
            if (im.getPixelAt (40, y).getBrightness() > 0.2f)
                return y;
        return -1;
    };
    EXPECT_NEAR (capTop (unlit), 20, 1);
    // Half of 35.2 is 17.6, so the top moves to 40 - 17.6 + 1.92 = 24.32, from 20 at rest.
    EXPECT_NEAR (capTop (pressed), 24.3, 1.2);
}

TEST (LineDrawing, CurveAndCutGlyphSamples)
{
    // The flag picks the low cut, which starts at 0 and ends at 1; without it the glyph is the
    // high cut, running from 1 to 0.
    const auto low = cutIconSamples (true), high = cutIconSamples (false);
    EXPECT_FLOAT_EQ (low.front(), 0.0f);
    EXPECT_FLOAT_EQ (low.back(), 1.0f);
    EXPECT_FLOAT_EQ (high.front(), 1.0f);
    EXPECT_FLOAT_EQ (high.back(), 0.0f);
    for (size_t i = 1; i < low.size(); ++i)
        EXPECT_GE (low[i], low[i - 1]) << "the low-cut glyph rises and levels off";

    auto one = canvas();
    {
        juce::Graphics g (one);
        const float sample = 0.5f;
        // One sample makes no line, and spacing the samples over count - 1 gaps would divide by
        // zero. Nothing may be drawn.
        drawCurve (g, &sample, &sample + 1, juce::Colours::white, { 0.0f, 0.0f, 120.0f, 80.0f });
    }
    EXPECT_TRUE (test::inkBounds (one, 0).isEmpty());

    auto flat = canvas();
    {
        juce::Graphics g (flat);
        // Five equal samples give a level line along the bottom of the box, at 10 + 50 = 60. It
        // spans the box's 100 units, and the stroke adds about one more.
        const std::vector<float> zeros (5, 0.0f);
        drawCurve (g, zeros.data(), zeros.data() + zeros.size(), juce::Colours::white, { 10.0f, 10.0f, 100.0f, 50.0f });
    }
    const auto ink = test::inkBounds (flat, 100);
    EXPECT_NEAR (ink.getCentreY(), 60, 1) << "samples of 0 lie on the bottom edge";
    EXPECT_NEAR (ink.getWidth(), 101, 2);
}

// The history arrow at radius 20 about (40, 40): its head is as long and as wide as the
// glyph needs to read at the keys' small sizes, its ends are round, and mirrored it turns
// the other way.
TEST (LineDrawing, CircleArrowHeadAndRoundEnds)
{
    constexpr float r = 20.0f, sin70 = 0.9396926f, cos70 = 0.34202015f;
    const juce::Point<float> centre (40.0f, 40.0f);
    // Angles run clockwise from up with y downwards, so the arc's end at 70 degrees is (sin, -cos)
    // times the radius. The vector along points the way the arc is travelling there, and across
    // points straight out from the centre.
    const juce::Point<float> end (sin70 * r, -cos70 * r), along (cos70, sin70), across (sin70, -cos70);
    // The start at -140 degrees and the way the arc leaves it.
    const juce::Point<float> start (-0.64278764f * r, 0.76604444f * r), back (0.76604444f, 0.64278764f);
    // One point to look at and whether the glyph should cover it. Offsets are taken from the
    // centre, so one table serves both directions.
    struct Probe
    {
        const char* what;
        juce::Point<float> offset; // from the centre, as the plain arrow is drawn
        bool inked;
    };
    // Together the points fence in the shape: the tip lies between 12 and 20 units past the arc's
    // end, and the base reaches at least 9 to either side. The small step of 0.05 radius along
    // moves the base points off the head's edge into its inside.
    const Probe probes[] = {
        { "the head 0.6 radius along from the arc's end", end + along * (0.6f * r), true },
        { "the head's base 0.45 radius out", end + across * (0.45f * r) + along * (0.05f * r), true },
        { "the head's base 0.45 radius in", end - across * (0.45f * r) + along * (0.05f * r), true },
        { "the round cap past the start", start + back * (0.09f * r), true },
        { "beyond the head's tip", end + along * (1.0f * r), false },
        { "the centre", {}, false },
    };
    for (const bool mirrored : { false, true })
    {
        auto image = canvas (80, 80);
        {
            juce::Graphics g (image);
            drawCircleArrow (g, mirrored, juce::Colours::white, centre, r);
        }
        for (const auto& probe : probes)
        {
            // Mirroring changes the sign of x about the centre and nothing else.
            const auto p = centre + juce::Point<float> (mirrored ? -probe.offset.x : probe.offset.x, probe.offset.y);
            // Rounding down picks the pixel that contains the point. Covered points may be partly
            // transparent from smoothing, so over 160 is enough, while points outside must be
            // exactly 0.
            const int alpha = image.getPixelAt ((int) std::floor (p.x), (int) std::floor (p.y)).getAlpha();
            if (probe.inked)
                EXPECT_GT (alpha, 160) << probe.what << (mirrored ? ", mirrored" : "");
            else
                EXPECT_EQ (alpha, 0) << probe.what << (mirrored ? ", mirrored" : "");
        }
    }
}

TEST (Lettering, UpperCaseShadowsAndWeight)
{
    const juce::Rectangle<float> box (0.0f, 0.0f, 240.0f, 40.0f);
    // The box is the whole image, so centred text has its middle near x = 120. Only the text and
    // the weight vary.
    const auto lettering = [&box] (const juce::String& text, float weight) {
        auto image = canvas (240, 40);
        juce::Graphics g (image);
        drawLettering (g, text, juce::Colours::white, box, 20.0f, 0.08f, weight);
        return image;
    };
    const auto upper = lettering ("GAIN", 0.0f), lower = lettering ("gain", 0.0f);
    EXPECT_EQ (test::inkBounds (upper), test::inkBounds (lower)) << "lettering is always upper case";

    // The lettering's width comes from the embedded face font.
    const auto f = font (20.0f).withExtraKerningFactor (0.08f);
    const float ink = (float) test::inkBounds (upper).getWidth();
    EXPECT_LE (ink, textWidth (f, "GAIN"));
    // 0.4 x 20 allows the ink to be up to 8 units narrower than the measured advance.
    EXPECT_GT (ink, textWidth (f, "GAIN") - 0.4f * 20.0f) << "side bearings and the last letter's tracking only";
    EXPECT_NEAR ((float) test::inkBounds (upper).getCentreX(), 120.0f, 2.0f);

    // Weight widens every stroke.
    EXPECT_GT (test::inkBounds (lettering ("GAIN", 2.0f)).getWidth(), test::inkBounds (upper).getWidth());

    // Shadow above and highlight below; an ink without them draws the text alone.
    Ink plain;
    Ink carved;
    carved.shadow = juce::Colours::black;
    carved.highlight = juce::Colours::white;
    const auto engraved = [&box] (const Ink& ink) {
        auto image = canvas (240, 40);
        juce::Graphics g (image);
        engrave (ink, g, "Gain", juce::Colour (0xffc9b8f5), box, 20.0f, 0.08f);
        return image;
    };
    const auto a = engraved (plain), b = engraved (carved);
    // Equal bounds for "Gain" and "GAIN" show that engrave puts the text in upper case too and
    // adds no weight of its own.
    EXPECT_EQ (test::inkBounds (a), test::inkBounds (upper));
    // The shadow is the same text one pixel higher and the highlight one pixel lower, so the ink
    // grows by a row at the top and at the bottom.
    EXPECT_EQ (test::inkBounds (b).getY(), test::inkBounds (a).getY() - 1);
    EXPECT_EQ (test::inkBounds (b).getBottom(), test::inkBounds (a).getBottom() + 1);
}

TEST (FaceFont, WidthsComeFromTheEmbeddedTypeface)
{
    // Every width below is measured with this typeface, so the test stops here if there is none.
    ASSERT_NE (typeface(), nullptr);
    const auto f = font (21.2265625f);
    EXPECT_FLOAT_EQ (textWidth (f, ""), 0.0f);
    EXPECT_GT (textWidth (f, "MM"), textWidth (f, "M"));
    // The name is checked only when the face has its own typeface; the width rules above hold for
    // whichever one is in use.
    if (hasOwnTypeface())
    {
        EXPECT_EQ (typeface()->getName(), "Michroma");
    }
}
} // namespace tonewell::face
