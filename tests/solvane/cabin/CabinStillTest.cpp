// The cabin's still image and moving parts: painted together they give what the layers give
// painted one by one, on a full paint and on a repaint of the moving parts alone, and the
// front panel hides the wheel only where it is wholly opaque; the wheel and needles move on
// by visible steps only, so repaints skipped in between leave what a whole paint shows.
#include "SolvaneFixture.h"

#include "solvane/cabin/Cabin.h"
#include "solvane/cabin/CabinLayers.h"

#include <gtest/gtest.h>

namespace tonewell::solvane::test
{
namespace
{
juce::Image paintEditor (SolvaneEditor& editor, juce::Image into = {}, juce::Rectangle<int> clip = {})
{
    if (! into.isValid())
        into = juce::Image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (into);
    if (! clip.isEmpty())
        g.reduceClipRegion (clip);
    editor.paintEntireComponent (g, true);
    return into;
}

// The same editor painted with every layer on its own, not through the still image.
juce::Image paintLayerByLayer (SolvaneEditor& editor)
{
    auto& picture = static_cast<Cabin&> (*editor.picture);
    const auto still = picture.paintStill;
    picture.paintStill = nullptr;
    auto image = paintEditor (editor);
    picture.paintStill = still;
    return image;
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

TEST (CabinStill, TogetherTheStillImageAndTheMovingPartsPaintWhatTheLayersPaint)
{
    Solvane amp;
    auto& editor = amp.open();
    struct Pose
    {
        int width;
        float wheelDeg, gas, kick;
    };
    const Pose poses[] = { { 1672, 0.0f, 0.0f, 0.0f }, { 1672, 37.0f, 0.8f, 1.0f }, { 836, -61.0f, 0.3f, 0.5f } };
    for (const auto& pose : poses)
    {
        SCOPED_TRACE (juce::String (pose.width) + " wide, wheel at " + juce::String (pose.wheelDeg));
        editor.setSize (pose.width, pose.width * 941 / 1672);
        editor.tick (1.0f / 60.0f);
        editor.cabin.wheelDeg = pose.wheelDeg;
        editor.cabin.gas = pose.gas;
        editor.cabin.kick = pose.kick;
        auto shown = paintEditor (editor);
        ASSERT_TRUE (static_cast<Cabin&> (*editor.picture).paintsStillImage());
        EXPECT_LE (worstDifference (shown, paintLayerByLayer (editor)), 2);

        // The frame tick repaints only the moving parts: what they show then is a whole paint.
        editor.cabin.wheelDeg += 11.0f;
        editor.cabin.gas = 1.0f - pose.gas;
        const float k = (float) pose.width / 1672.0f;
        MovingParts moving;
        for (const auto& part : moving.of (*editor.composedLight()))
            shown = paintEditor (editor, shown, part.toFloat().transformedBy (juce::AffineTransform::scale (k)).getSmallestIntegerContainer());
        EXPECT_LE (worstDifference (shown, paintLayerByLayer (editor)), 2);
    }
}

TEST (CabinStill, TheWheelAndNeedlesMoveOnByVisibleStepsAndSkippedRepaintsLeaveAWholePaint)
{
    Solvane amp;
    auto& editor = amp.open();
    // The parts watched: the bit CabinLayers::follow reports for each, and how far out from
    // the turn's centre (stage units) a quarter of a pixel is measured.
    struct Part
    {
        int bit;
        float radius;
    };
    const Part parts[] = { { CabinLayers::wheelMoved, 302.0f }, { 1 << 0, 42.0f }, { 1 << 5, 31.0f } };
    for (const int width : { 1672, 836 })
    {
        SCOPED_TRACE (juce::String (width) + " wide");
        editor.setSize (width, width * 941 / 1672);
        editor.tick (1.0f / 60.0f);
        auto screen = paintEditor (editor);
        const float k = (float) width / 1672.0f;
        int skipped = 0, repainted = 0;
        float worstLag = 0;
        for (int frame = 0; frame < 120; ++frame)
        {
            // Slow enough that most frames move no part by a visible step.
            editor.cabin.wheelDeg += 0.004f;
            editor.cabin.heading += 0.02f;
            editor.cabin.gas += 0.0004f;
            // As the frame tick does: follow, then repaint the boxes of the parts moved.
            const int moved = editor.cabinLayers.follow();
            (moved == 0 ? skipped : repainted) += 1;
            for (int bit = 1; bit <= CabinLayers::wheelMoved; bit <<= 1)
                if ((moved & bit) != 0)
                    screen = paintEditor (editor, screen,
                                          (CabinLayers::partBox (bit).toFloat() * k).getSmallestIntegerContainer().getIntersection (editor.getLocalBounds()));
            for (const auto& part : parts)
            {
                const int i = part.bit == CabinLayers::wheelMoved ? -1 : juce::findHighestSetBit ((juce::uint32) part.bit);
                const float truth = i < 0 ? editor.cabin.wheelDeg : needleAngle (i, instrumentValue (editor.cabin, i));
                const float drawn = i < 0 ? editor.cabinLayers.shown.wheel : editor.cabinLayers.shown.needles[(size_t) i];
                worstLag = std::max (worstLag, juce::degreesToRadians (std::abs (truth - drawn)) * part.radius * k);
            }
        }
        EXPECT_GT (skipped, 30);
        EXPECT_GT (repainted, 10);
        EXPECT_LE (worstLag, 0.26f);
        EXPECT_LE (worstDifference (screen, paintEditor (editor)), 1);
    }
}

TEST (CabinStill, TheFrontPanelHidesTheWheelOnlyBelowItsWhollyOpaqueRows)
{
    struct Case
    {
        const char* what;
        juce::Point<int> hole;    // an art pixel made clear; (-1, -1) for none
        int lastClearRow;         // art rows 0..this are half transparent
        int expected;
    };
    // 50 x 50 art over 100 x 100 stage units from y 800; columns 10..90 asked for. Margin:
    // two art pixels (4 units) and one more.
    const Case cases[] = {
        { "opaque from row 20", { -1, -1 }, 19, 800 + 40 + 5 },
        { "a hole in the asked columns", { 30, 40 }, 19, 800 + 82 + 5 },
        { "a hole outside them", { 2, 40 }, 19, 800 + 40 + 5 },
        { "no opaque foot", { 30, 49 }, 19, 900 },
        { "wholly opaque", { -1, -1 }, -1, 800 + 0 + 5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::Image art (juce::Image::ARGB, 50, 50, true, juce::SoftwareImageType());
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x)
                art.setPixelAt (x, y, juce::Colour (0xff804020).withAlpha ((juce::uint8) (y <= c.lastClearRow ? 128 : 255)));
        if (c.hole.x >= 0)
            art.setPixelAt (c.hole.x, c.hole.y, juce::Colours::transparentBlack);
        const CabinLayer front { art, { 0.0f, 800.0f, 100.0f, 100.0f } };
        EXPECT_EQ (opaqueFrom (front, 10, 90), c.expected);
    }
}
} // namespace tonewell::solvane::test
