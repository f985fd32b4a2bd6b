// The side columns: meter ballistics, clip lamp, trim drag and typed trims.
#include "TreeHost.h"

#include "constants/Palette.h"
#include "editor/DragRuler.h"
#include "editor/MeterRail.h"
#include "editor/UiText.h"
#include "editor/VolumeColumn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

namespace tonewell
{
namespace
{
class Column : public ::testing::Test
{
protected:
    Column() { column.setSize (38, 400); }

    float trimDb() { return host["level"].convertFrom0to1 (host["level"].getValue()); }
    void tick (int n)
    {
        for (int i = 0; i < n; ++i)
            column.timerCallback();
    }

    test::TreeHost host { { "guard_on", true } };
    std::atomic<float> level { -90.0f };
    std::atomic<bool> clip { false };
    VolumeColumn column { VolumeColumn::Side::In, level, clip, host["level"] };
};
} // namespace

TEST_F (Column, MeterFallsAndHoldsLikeTheRigsMeters)
{
    level = -10.0f;
    tick (1);
    EXPECT_FLOAT_EQ (column.getShownDb(), -10.0f) << "jumps up at once";
    level = -30.0f;
    tick (14);
    EXPECT_GT (column.getShownDb(), -30.0f) << "a 20 dB drop takes 15 ticks";
    tick (1);
    EXPECT_FLOAT_EQ (column.getShownDb(), -30.0f);

    tick (45); // 60 ticks since the peak
    EXPECT_FLOAT_EQ (column.getHoldDb(), -10.0f) << "the hold stays 60 ticks";
    tick (1);
    EXPECT_NEAR (column.getHoldDb(), -10.8f, 1e-4f) << "then falls 0.8 dB per tick";
    level = -90.0f;
    tick (200);
    EXPECT_FLOAT_EQ (column.getHoldDb(), -80.0f) << "no lower than -80";
}

TEST_F (Column, OnlyTheTopSevenPixelsResetTheClipLamp)
{
    clip = true;
    column.mouseDown (test::mouseAt (column, { 20, 8 }));
    column.mouseUp (test::mouseAt (column, { 20, 8 }));
    EXPECT_TRUE (clip.load());
    const auto lit = column.createComponentSnapshot (column.getLocalBounds());
    EXPECT_EQ (lit.getPixelAt (20, 3), juce::Colour (0xffff3b30u)) << "the lamp at the column's top";

    column.mouseDown (test::mouseAt (column, { 20, 7 }));
    column.mouseUp (test::mouseAt (column, { 20, 7 }));
    EXPECT_FALSE (clip.load());
}

TEST_F (Column, ADragOfFivePixelsIsOneGesture)
{
    test::GestureCount gestures (host["level"]);
    int rulerCalls = 0;
    bool rulerShown = false;
    column.onDrag = [&] (bool starting) {
        ++rulerCalls;
        rulerShown = starting;
    };
    const juce::Point<float> down (19.0f, 200.0f);
    column.mouseDown (test::mouseAt (column, down));
    column.mouseDrag (test::mouseAt (column, { 19.0f, 196.0f }, juce::ModifierKeys::leftButtonModifier, down));
    EXPECT_EQ (gestures.begins, 0) << "4 px is nothing";
    EXPECT_FLOAT_EQ (trimDb(), 0.0f);

    column.mouseDrag (test::mouseAt (column, { 19.0f, 195.0f }, juce::ModifierKeys::leftButtonModifier, down));
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_TRUE (rulerShown);
    // The hand follows the pointer: centre 200, half 198, 24 dB over 192 px.
    EXPECT_NEAR (trimDb(), 5.0f / 192.0f * 24.0f, 1e-3f);
    column.mouseDrag (test::mouseAt (column, { 19.0f, -50.0f }, juce::ModifierKeys::leftButtonModifier, down));
    EXPECT_FLOAT_EQ (trimDb(), 24.0f) << "above the scale is +24 dB";
    column.mouseUp (test::mouseAt (column, { 19.0f, -50.0f }));
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_EQ (rulerCalls, 2);
    EXPECT_FALSE (rulerShown);

    // A double-click off the grip puts the trim back to 0 dB in one gesture.
    column.mouseDoubleClick (test::mouseAt (column, { 19.0f, 380.0f }));
    EXPECT_FLOAT_EQ (trimDb(), 0.0f);
    EXPECT_EQ (gestures.begins, 2);
}

TEST_F (Column, TypedTrims)
{
    struct Case
    {
        const char* typed;
        float expected; // dB after the commit; NaN: unchanged
    };
    const Case cases[] = { { "4.5", 4.5f }, { "+30", 24.0f }, { "6:1", 6.0f }, { "-3 dB", -3.0f }, { "abc", NAN }, { "", NAN } };
    for (const auto& c : cases)
    {
        host["level"].setValueNotifyingHost (host["level"].convertTo0to1 (-7.0f));
        // A double-click on the grip opens the box over it.
        column.mouseDoubleClick (test::mouseAt (column, { 19.0f, column.trimY (-7.0f) }));
        auto& box = column.getGripEditor();
        ASSERT_TRUE (box.isVisible());
        EXPECT_EQ (box.getText(), "-7");
        box.setText (c.typed, false);
        box.commit();
        EXPECT_FALSE (box.isVisible());
        EXPECT_NEAR (trimDb(), std::isnan (c.expected) ? -7.0f : c.expected, 1e-4f) << c.typed;
    }
}

// At the editor's design size (a 38 x 400 column) the trim's box sits on the meter scale:
// inside it only its own number shows, on the dark ground, with no scale label read through
// it ("42" sits under the box at 0 dB) and no lit bar behind it.
TEST_F (Column, TheTrimBoxShowsItsNumberAloneOnADarkGround)
{
    for (const float levelDb : { -90.0f, 0.0f })
        for (const float trim : { 0.0f, -7.5f, 12.0f })
        {
            level = levelDb;
            tick (1);
            host["level"].setValueNotifyingHost (host["level"].convertTo0to1 (trim));
            const auto image = column.createComponentSnapshot (column.getLocalBounds());

            // Inside the outline and the side ticks; the number's own text and the zero
            // notch at the box's middle row are left out.
            const auto box = column.gripBox (trim);
            const auto inner = box.reduced (5.0f, 3.0f);
            const auto font = ui::font (11.0f);
            const float textW = ui::textWidth (VolumeColumn::trimText (trim), font, 0.02f) + 2.0f;
            const auto number = juce::Rectangle<float> (textW, font.getHeight() + 2.0f).withCentre (box.getCentre());
            const auto middle = juce::Rectangle<float> (box.getX(), box.getCentreY() - 1.5f, box.getWidth(), 3.0f);
            int checked = 0, foreign = 0;
            for (int y = (int) std::ceil (inner.getY()); y + 1 <= inner.getBottom(); ++y)
                for (int x = (int) std::ceil (inner.getX()); x + 1 <= inner.getRight(); ++x)
                {
                    const juce::Rectangle<float> pixel ((float) x, (float) y, 1.0f, 1.0f);
                    if (pixel.intersects (number) || pixel.intersects (middle))
                        continue;
                    ++checked;
                    const auto c = image.getPixelAt (x, y);
                    if (std::abs (c.getRed() - theme::bezel.getRed()) > 3 || std::abs (c.getGreen() - theme::bezel.getGreen()) > 3)
                        ++foreign;
                }
            EXPECT_GT (checked, 50);
            EXPECT_EQ (foreign, 0) << "level " << levelDb << " dB, trim " << trim << " dB";

            bool warm = false;
            for (int y = (int) number.getY(); y < (int) number.getBottom(); ++y)
                for (int x = (int) number.getX(); x < (int) number.getRight(); ++x)
                    warm = warm || image.getPixelAt (x, y).getRed() > image.getPixelAt (x, y).getGreen() + 8;
            EXPECT_TRUE (warm) << "the number is drawn in orange, trim " << trim;
        }
}

TEST (ColumnTexts, TrimLabelsAndRulerLabels)
{
    const std::pair<float, const char*> trims[] = { { 0.0f, "0" }, { 3.0f, "+3" }, { 2.5f, "+2.5" }, { -2.5f, "-2.5" }, { -12.0f, "-12" }, { 0.04f, "0" } };
    for (const auto& [db, text] : trims)
        EXPECT_EQ (VolumeColumn::trimText (db), text) << db;

    DragRuler ruler;
    EXPECT_EQ (ruler.labelFor (6.0f), "+6");
    EXPECT_EQ (ruler.labelFor (-24.0f), "-24");
    EXPECT_EQ (ruler.labelFor (0.0f), "0");
    EXPECT_EQ (meterrail::typedNumber ("6:1"), "6");
    EXPECT_EQ (meterrail::typedNumber ("x"), "");
}

TEST_F (Column, GuardLineOnlyWhileTheGuardIsOn)
{
    column.showGuard (host["level"], host["guard_on"]);
    host["level"].setValueNotifyingHost (host["level"].convertTo0to1 (-20.0f));
    const int y = juce::roundToInt (column.levelY (-20.0f));
    const auto on = column.createComponentSnapshot (column.getLocalBounds());
    const auto lit = on.getPixelAt (20, y);
    EXPECT_TRUE (lit.getRed() > 0x70 && lit.getBlue() > 0x90) << lit.toDisplayString (true);

    host["guard_on"].setValueNotifyingHost (0.0f);
    const auto off = column.createComponentSnapshot (column.getLocalBounds());
    EXPECT_LT (off.getPixelAt (20, y).getRed(), 0x30);
}
namespace
{
// A column that records the areas its meter tick asks to repaint instead of repainting.
struct WatchedColumn : VolumeColumn
{
    using VolumeColumn::VolumeColumn;
    void repaintArea (juce::Rectangle<int> area) override { asked.push_back (area); }
    std::vector<juce::Rectangle<int>> asked;
};

juce::Image paintedWhole (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}
} // namespace

// The meter's tick repaints only the rows that change: a picture brought up to date from
// the asked areas alone equals a whole painting after every tick, through strikes, decays,
// a falling hold, the lamp and silence, and the asked rows stay a small part of the column.
TEST (ColumnRepaint, OnlyTheRowsThatChangeAreRepaintedAndNothingGoesStale)
{
    test::TreeHost host { { "guard_on", true } };
    std::atomic<float> level { -90.0f };
    std::atomic<bool> clip { false };
    WatchedColumn column { VolumeColumn::Side::In, level, clip, host["level"] };
    column.setSize (38, 400);
    host["level"].setValueNotifyingHost (host["level"].convertTo0to1 (-7.5f)); // the grip over the meter

    auto screen = paintedWhole (column);
    long askedRows = 0;
    constexpr int ticks = 240;
    for (int t = 0; t < ticks; ++t)
    {
        const int sinceStrike = t % 70;
        level = t >= 200 ? -90.0f : -3.0f - 1.7f * static_cast<float> (sinceStrike); // strikes, decays, then silence
        clip = t >= 30 && t < 130;
        column.asked.clear();
        column.timerCallback();
        // As the window does: clear each asked area and paint the column clipped to it.
        for (const auto& area : column.asked)
        {
            askedRows += area.getHeight();
            screen.clear (area);
            juce::Graphics g (screen);
            g.reduceClipRegion (area);
            column.paintEntireComponent (g, false);
        }
        const auto whole = paintedWhole (column);
        const juce::Image::BitmapData shown (screen, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData fresh (whole, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < whole.getHeight(); ++y)
            ASSERT_EQ (std::memcmp (shown.getLinePointer (y), fresh.getLinePointer (y), static_cast<size_t> (whole.getWidth() * fresh.pixelStride)), 0)
                << "tick " << t << ", row " << y;
    }
    EXPECT_LT (askedRows, ticks * column.getHeight() / 5);
}
} // namespace tonewell
