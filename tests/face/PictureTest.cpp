// The picture's cached base, the stage image, the name tag, the emblem, word keys and
// knob rings.
#include "FaceProbe.h"

#include "face/ArtKnob.h"
#include "face/Emblem.h"
#include "face/FaceFont.h"
#include "face/KnobRing.h"
#include "face/MarkDrawing.h"
#include "face/NameTag.h"
#include "face/Picture.h"
#include "face/WordKey.h"

#include <gtest/gtest.h>

#include <vector>

namespace tonewell::face
{
namespace
{
using test::mouseAt;

// Counts how often the base is drawn and notes what isPaintingBase says each time. The key is a
// plain field, so a test can change the picture's state without changing its size or scale.
struct CountingPicture : Picture
{
    int renders = 0;
    int key = 0;
    std::vector<bool> paintingSeen;

    void paintBase (juce::Graphics& g, float) override
    {
        ++renders;
        paintingSeen.push_back (isPaintingBase());
        g.setColour (juce::Colours::darkblue);
        g.fillRect (100, 100, 400, 200);
    }
    int stateKey() const override { return key; }
};

// Paints straight into an image without a window. The transform on the graphics context carries
// the scale, so the picture has to find it there; its own size stays 1672 by 941.
void paintAt (Picture& p, float scale)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt (1672 * scale), juce::roundToInt (941 * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    p.paint (g);
}
} // namespace

TEST (Picture, BaseRenderedOncePerScaleAndKey)
{
    CountingPicture picture;
    picture.setSize (1672, 941);
    paintAt (picture, 1.0f);
    paintAt (picture, 1.0f);
    EXPECT_EQ (picture.renders, 1);
    EXPECT_EQ (picture.cachedBase().getWidth(), 1672);

    paintAt (picture, 2.0f);
    EXPECT_EQ (picture.renders, 2);
    EXPECT_EQ (picture.cachedBase().getWidth(), 3344);
    EXPECT_EQ (picture.cachedBase().getHeight(), 1882);

    paintAt (picture, 2.0005f);
    EXPECT_EQ (picture.renders, 2) << "a scale within 0.001 reuses the cache";
    // The scale stays the same here, so the new state key alone must make the cache stale.
    picture.key = 7;
    paintAt (picture, 2.0005f);
    EXPECT_EQ (picture.renders, 3);
    picture.dropCache();
    paintAt (picture, 2.0005f);
    EXPECT_EQ (picture.renders, 4);

    const auto stage = stageImage (picture);
    EXPECT_EQ (stage.getWidth(), 3344);
    EXPECT_EQ (stage.getHeight(), 1882);
    // The stage image is drawn at twice the size, so pixel (400, 400) is point (200, 200) of the
    // picture, inside the rectangle that paintBase fills.
    EXPECT_GT (stage.getPixelAt (400, 400).getAlpha(), 200);
    // The first four entries are renders for the cache. The last is from stageImage, which draws
    // the base afresh and with isPaintingBase false.
    EXPECT_EQ (picture.paintingSeen, (std::vector<bool> { true, true, true, true, false }));
}

TEST (NameTag, PlacedInsideItsParent)
{
    juce::Component parent;
    parent.setSize (400, 200);
    NameTag tag;
    parent.addChildComponent (tag);

    tag.show ("Gain", { 200.0f, 100.0f });
    const float w = textWidth (font (21.2265625f).withExtraKerningFactor (0.06f), "GAIN") + 30.0f;
    EXPECT_TRUE (tag.isVisible());
    EXPECT_EQ (tag.getHeight(), 36);
    EXPECT_NEAR (tag.getWidth(), w + 4.0f, 1.0f);
    // The tag is centred on the point's height: 100 - 36 / 2 = 82.
    EXPECT_EQ (tag.getY(), 82);

    // Centred on y 195 the tag would reach down to 213, so it is pushed back to end at the
    // parent's edges.
    tag.show ("Gain", { 395.0f, 195.0f });
    EXPECT_EQ (tag.getRight(), 400);
    EXPECT_EQ (tag.getBottom(), 200);

    const auto before = tag.getBounds();
    tag.show ("", { 10.0f, 10.0f });
    EXPECT_FALSE (tag.isVisible());
    EXPECT_EQ (tag.getBounds(), before);

    tag.show ("A caption far wider than the little parent it sits in, on and on", { 10.0f, 10.0f });
    EXPECT_EQ (tag.getX(), 0);
    EXPECT_EQ (tag.getWidth(), 400);

    // A blank is not an empty text, so the tag is shown, at no less than the 30 + 4 units that
    // surround the lettering.
    tag.show (" ", { 100.0f, 100.0f });
    EXPECT_GE (tag.getWidth(), 34);
    EXPECT_EQ (tag.getHeight(), 36);
}

TEST (Emblem, HitOutlineRenderCacheAndBadge)
{
    Emblem emblem;
    emblem.hitOutline.startNewSubPath (100.0f, 100.0f);
    emblem.hitOutline.lineTo (160.0f, 100.0f);
    emblem.hitOutline.lineTo (100.0f, 160.0f);
    emblem.hitOutline.closeSubPath();
    emblem.markBox = { 100.0f, 100.0f, 60.0f, 60.0f };
    emblem.setBounds (94, 94, 72, 72);
    int clicks = 0;
    emblem.onClick = [&clicks] { ++clicks; };

    // The outline is in the parent's coordinates while hitTest takes the emblem's own, so the
    // corner (94, 94) has to be added before the two are compared.
    EXPECT_TRUE (emblem.hitTest (16, 16));   // (110, 110) inside the triangle
    EXPECT_FALSE (emblem.hitTest (60, 60));  // (154, 154) in the bounds, outside the outline
    emblem.mouseUp (mouseAt (emblem, { 60.0f, 60.0f }));
    EXPECT_EQ (clicks, 0);
    emblem.mouseUp (mouseAt (emblem, { 16.0f, 16.0f }));
    EXPECT_EQ (clicks, 1);

    EXPECT_FALSE (emblem.render (1.0f).isValid()) << "no glow colour: no lit image";
    emblem.glowColour = juce::Colour (0xff9778ff);
    const auto first = emblem.render (1.0f);
    ASSERT_TRUE (first.isValid());
    EXPECT_EQ (first.getWidth(), 70);
    EXPECT_EQ (emblem.render (1.0005f).getPixelData(), first.getPixelData());
    // Equal pixel data means that the cached image was handed out again. Because first still holds
    // its image, that memory cannot be reused, and a different address proves a new render.
    EXPECT_NE (emblem.render (1.002f).getPixelData(), first.getPixelData());

    // The spring lights the emblem on entry and settles back to 0 after leaving.
    emblem.mouseEnter (mouseAt (emblem, { 16.0f, 16.0f }));
    for (int i = 0; i < 5; ++i)
        emblem.timerCallback();
    EXPECT_GT (emblem.litSpring().position, 0.0f);
    emblem.mouseExit (mouseAt (emblem, { 16.0f, 16.0f }));
    for (int i = 0; i < 600 && emblem.isTimerRunning(); ++i)
        emblem.timerCallback();
    EXPECT_FALSE (emblem.isTimerRunning());
    EXPECT_FLOAT_EQ (emblem.litSpring().position, 0.0f);

    EXPECT_FALSE (bellmarkMask (1.0f, { 0.0f, 0.0f, 0.4f, 0.4f }).isValid()) << "smaller than half a pixel";
    const auto mask = bellmarkMask (2.0f, { 0.0f, 0.0f, 32.0f, 32.0f });
    ASSERT_TRUE (mask.isValid());
    EXPECT_EQ (mask.getWidth(), 64);
    EXPECT_EQ (mask.getFormat(), juce::Image::SingleChannel);

    // The same plate bounds always give the same scratches; wear 0 gives none.
    juce::Path plate;
    plate.addRoundedRectangle (10.0f, 10.0f, 180.0f, 80.0f, 8.0f);
    const juce::Point<float> screws[] = { { 20.0f, 20.0f }, { 180.0f, 80.0f } };
    BadgeStyle style { juce::Colour (0xff3a3846), juce::Colour (0xff1a1920), {}, {}, 1.0f };
    style.mark = { juce::Colour (0xffd8d4e4), juce::Colour (0xff8a8698), 0.6f, 0.3f, juce::Colours::white };
    const auto badge = [&] (float wear) {
        // Works on a copy of the style, so the three badges differ in wear and nothing else.
        auto s = style;
        s.wear = wear;
        juce::Image image (juce::Image::ARGB, 200, 100, true);
        juce::Graphics g (image);
        drawBadge (g, plate, std::begin (screws), std::end (screws), s, 10.0f, { 80.0f, 25.0f, 40.0f, 40.0f }, 1.0f);
        return image;
    };
    const auto a = badge (1.0f), b = badge (1.0f), smooth = badge (0.0f);
    bool same = true, differs = false;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
        {
            same = same && a.getPixelAt (x, y) == b.getPixelAt (x, y);
            differs = differs || a.getPixelAt (x, y) != smooth.getPixelAt (x, y);
        }
    EXPECT_TRUE (same);
    EXPECT_TRUE (differs) << "wear marks the plate";
    EXPECT_EQ (badgeScratchCount ({ 0.0f, 0.0f, 10.0f, 10.0f }, 1.0f), 0);
    EXPECT_EQ (badgeScratchCount ({ 0.0f, 0.0f, 180.0f, 80.0f }, 1.0f), 65);
}

TEST (WordKey, ActionsFlashAndColours)
{
    juce::Component parent;
    panel::WordKey key ("Rename");
    parent.setSize (120, 40);
    parent.addAndMakeVisible (key);
    key.setBounds (0, 0, 100, 30);
    int clicks = 0;
    key.onClick = [&clicks] { ++clicks; };

    // A release alone runs the action, with no press before it; the position and the enabled state
    // at that moment decide.
    key.mouseUp (mouseAt (key, { 50.0f, 15.0f }));
    key.mouseUp (mouseAt (key, { 150.0f, 15.0f }));
    EXPECT_EQ (clicks, 1) << "a release outside does not run the action";
    parent.setEnabled (false);
    key.mouseUp (mouseAt (key, { 50.0f, 15.0f }));
    EXPECT_EQ (clicks, 1) << "a key with a disabled ancestor does not run its action";
    EXPECT_EQ (key.letteringColour(), juce::Colour (0x50c9b8f5));
    parent.setEnabled (true);
    EXPECT_EQ (key.letteringColour(), juce::Colour (0xd9c9b8f5));

    key.flash = "Saved";
    key.startTimer (1400);
    EXPECT_EQ (key.letteringColour(), juce::Colour (0xffff8a3d));
    // Called directly instead of waiting 1400 ms. It clears the text and stops the timer, so a
    // flash ends after one tick.
    key.timerCallback();
    EXPECT_TRUE (key.flash.isEmpty());
    EXPECT_FALSE (key.isTimerRunning());
    // The flash is already cleared, so the orange now comes from lit alone.
    key.lit = true;
    EXPECT_EQ (key.letteringColour(), juce::Colour (0xffff8a3d));
}

TEST (KnobRing, GlowHoldsASecondAfterRelease)
{
    const juce::Image art;
    juce::Component parent;
    ArtKnob knob (art, { 0.3f, 0.9f }, 0.12f);
    knob.setBounds (50, 50, 60, 60);
    KnobRing ring (knob, juce::Colour (0xff9778ff), { 80.0f, 80.0f }, 36.0f, 3.0f);
    // The ring is centred on the knob's middle, (80, 80), and reaches 47 to each side: 80 - 47 =
    // 33 and 2 * 47 = 94. That leaves 11 beyond the radius of 36.
    EXPECT_EQ (ring.getBounds(), juce::Rectangle<int> (33, 33, 94, 94));

    bool touched = false;
    double now = 10000.0;
    ring.touchedNow = [&touched] { return touched; };
    ring.clock = [&now] { return now; };
    const auto tick = [&] {
        now += 1000.0 / 30.0;
        ring.timerCallback();
    };

    tick();
    EXPECT_FLOAT_EQ (ring.glowLevel(), 0.0f);
    touched = true;
    for (int i = 0; i < 60; ++i)
        tick();
    EXPECT_NEAR (ring.glowLevel(), 1.0f, 0.01f);
    touched = false;
    // The ring can first notice the release at the next tick, so the time is counted from there.
    // The loop then stops at the first tick past 950 ms, 29 ticks later at about 967, still inside
    // the second of hold.
    const double released = now + 1000.0 / 30.0;
    while (now - released < 950.0)
        tick();
    EXPECT_NEAR (ring.glowLevel(), 1.0f, 0.01f) << "held for a second after release";
    // Ten seconds of ticks, enough for the hold to end and the glow to settle at exactly 0.
    for (int i = 0; i < 300; ++i)
        tick();
    EXPECT_FLOAT_EQ (ring.glowLevel(), 0.0f);

    // Settled: value moves of 0.0001 or less are not shown; larger ones are.
    knob.setValue (0.5f);
    tick();
    EXPECT_FLOAT_EQ (ring.shownValue(), 0.5f);
    // A move of 0.00005 is under the limit, so the ring keeps showing 0.5.
    knob.setValue (0.50005f);
    tick();
    EXPECT_FLOAT_EQ (ring.shownValue(), 0.5f);
    knob.setValue (0.6f);
    tick();
    EXPECT_FLOAT_EQ (ring.shownValue(), 0.6f);
}
} // namespace tonewell::face
