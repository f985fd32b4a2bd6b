// Tracked text: widths come from the embedded font itself, never from copied numbers.
#include "editor/UiText.h"

#include "editor/EmbeddedFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace tonewell
{
namespace
{
// Bounds of the pixels that hold ink (alpha above 64) in an image.
juce::Rectangle<int> inkBounds (const juce::Image& image)
{
    // The bounds start inside out, so the first ink pixel sets all four. If right is still -1 at
    // the end there was no ink, and the result is an empty rectangle.
    int left = image.getWidth(), right = -1, top = image.getHeight(), bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 64)
            {
                left = std::min (left, x);
                right = std::max (right, x);
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }
    // Right and bottom are the last ink pixels themselves, so the width and height need one more.
    return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (left, top, right - left + 1, bottom - top + 1);
}

// Draws white text on a transparent image, so the alpha alone tells ink from ground. The image is
// larger than the areas used here, which lets text that leaves its area be measured as well.
juce::Rectangle<int> drawnInk (const juce::String& text, juce::Justification j, juce::Rectangle<float> area, float tracking,
                               std::optional<juce::Font> font = std::nullopt)
{
    juce::Image image (juce::Image::ARGB, 240, 80, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    ui::drawText (g, text, font.value_or (ui::font (14.0f)), j, area, tracking);
    return inkBounds (image);
}
} // namespace

TEST (UiText, EmbeddedFontIsTheInterfaceTypeface)
{
    auto face = ui::typeface();
    ASSERT_NE (face, nullptr);
    EXPECT_TRUE (face->getName().containsIgnoreCase ("DejaVu")) << face->getName();
    // The same pointer on a second call shows that the face is kept and not decoded again.
    EXPECT_EQ (ui::typeface().get(), face.get()) << "decoded once per process";
}

TEST (UiText, TrackingAddsOneStepBetweenGlyphs)
{
    const auto font = ui::font (14.0f);
    juce::GlyphArrangement ga;
    ga.addLineOfText (font, "ABC", 0.0f, 0.0f);
    // From the left edge of A to the right edge of C, as JUCE itself lays the line out: the width
    // expected without tracking.
    const float span = ga.getGlyph (2).getRight() - ga.getGlyph (0).getLeft();

    EXPECT_NEAR (ui::textWidth ("ABC", font, 0.0f), span, 1e-4f);
    // Three glyphs have two gaps, and a step is tracking times font height: 2 x 0.15 x 14 = 4.2 px
    // more.
    EXPECT_NEAR (ui::textWidth ("ABC", font, 0.15f) - ui::textWidth ("ABC", font, 0.0f), 2.0f * 0.15f * 14.0f, 1e-4f);

    juce::GlyphArrangement one;
    one.addLineOfText (font, "W", 0.0f, 0.0f);
    EXPECT_NEAR (ui::textWidth ("W", font, 0.6f), one.getGlyph (0).getBounds().getWidth(), 1e-4f) << "one glyph gets no tracking";
    EXPECT_EQ (ui::textWidth ({}, font, 0.15f), 0.0f);
    // A space keeps its own advance plus one tracking step.
    EXPECT_NEAR (ui::textWidth ("A B", font, 0.1f) - ui::textWidth ("A B", font, 0.0f), 2.0f * 0.1f * 14.0f, 1e-4f);
}

TEST (UiText, JustificationPlacesTheTrackedLine)
{
    const juce::Rectangle<float> area (20.0f, 10.0f, 200.0f, 40.0f);
    // The line's width decides the spare room in the area, and the expected shifts below are
    // worked out from it.
    const float total = ui::textWidth ("GAIN", ui::font (14.0f), 0.15f);
    const auto left = drawnInk ("GAIN", juce::Justification::centredLeft, area, 0.15f);
    const auto centred = drawnInk ("GAIN", juce::Justification::centred, area, 0.15f);
    const auto right = drawnInk ("GAIN", juce::Justification::centredRight, area, 0.15f);

    // The ink moves by exactly the offsets of the line's left edge.
    EXPECT_NEAR (centred.getX() - left.getX(), (area.getWidth() - total) * 0.5f, 1.0f);
    // Right alignment moves the line by all the spare room, centring by half of it. Ink bounds are
    // whole pixels, hence the tolerance of one.
    EXPECT_NEAR (right.getX() - left.getX(), area.getWidth() - total, 1.0f);
    EXPECT_EQ (left.getY(), centred.getY());

    const auto top = drawnInk ("GAIN", juce::Justification::topLeft, area, 0.15f);
    const auto bottom = drawnInk ("GAIN", juce::Justification::bottomLeft, area, 0.15f);
    const auto both = drawnInk ("GAIN", juce::Justification (juce::Justification::top | juce::Justification::bottom | juce::Justification::left),
                                area, 0.15f);
    // The area is 40 px high, more than a line of 14 px text needs, so top, centre and bottom give
    // different rows.
    EXPECT_LT (top.getY(), left.getY());
    EXPECT_GT (bottom.getY(), left.getY());
    EXPECT_EQ (both.getY(), top.getY()) << "top beats bottom";

    const auto centredAndRight = drawnInk ("GAIN", juce::Justification (juce::Justification::horizontallyCentred | juce::Justification::right
                                                                        | juce::Justification::verticallyCentred),
                                           area, 0.15f);
    EXPECT_EQ (centredAndRight.getX(), centred.getX()) << "centred beats right";
}

TEST (UiText, ATitleWiderThanItsAreaSpillsToTheLeft)
{
    const juce::Rectangle<float> narrow (100.0f, 10.0f, 20.0f, 30.0f);
    // The area covers x 100 to 120, and the centred word is wider, so it sticks out on both sides.
    const auto ink = drawnInk ("REVERB", juce::Justification::centred, narrow, 0.15f);
    EXPECT_LT (ink.getX(), 100);
    EXPECT_GT (ink.getRight(), 120) << "not clipped";
}

TEST (UiText, UndecodableFontFallsBackToTheBoldDefaultFace)
{
    const unsigned char broken[] = { 0x00, 0x01, 0x00, 0x00, 0x00, 0x12, 0x21, 0x21, 0x6e, 0x6f, 0x74, 0x20, 0x67, 0x7a, 0x69, 0x70 };
    // The data does not begin with gzip's mark 1f 8b, so it cannot be unpacked at all.
    EXPECT_EQ (ui::typefaceFromPacked (broken, sizeof (broken), 4096), nullptr) << "not gzip";
    // "hello world", gzip-compressed.
    const unsigned char notAFont[] = { 0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0xcb, 0x48, 0xcd, 0xc9, 0xc9, 0x57,
                                       0x28, 0xcf, 0x2f, 0xca, 0x49, 0x01, 0x00, 0x85, 0x11, 0x4a, 0x0d, 0x0b, 0x00, 0x00, 0x00 };
    // This one unpacks to exactly the 11 bytes announced, so the refusal has to come from reading
    // the result as a font.
    EXPECT_EQ (ui::typefaceFromPacked (notAFont, sizeof (notAFont), 11), nullptr) << "not a font";
    EXPECT_EQ (ui::typefaceFromPacked (nullptr, 0, 11), nullptr);

    // The embedded font itself, cut short or with a length it does not have.
    ASSERT_GT (ui::embeddedFontPackedSize, 1000u);
    EXPECT_EQ (ui::typefaceFromPacked (ui::embeddedFontPacked, ui::embeddedFontPackedSize / 2, ui::embeddedFontSize), nullptr)
        << "cut short";
    EXPECT_EQ (ui::typefaceFromPacked (ui::embeddedFontPacked, ui::embeddedFontPackedSize, ui::embeddedFontSize + 1), nullptr)
        << "longer than the stream";
    EXPECT_EQ (ui::typefaceFromPacked (ui::embeddedFontPacked, ui::embeddedFontPackedSize, ui::embeddedFontSize - 1), nullptr)
        << "shorter than the stream";
    // The same data with its true length gives a face, so the refusals above come from the changed
    // sizes alone. The length has to match exactly, as one byte either way is refused.
    EXPECT_NE (ui::typefaceFromPacked (ui::embeddedFontPacked, ui::embeddedFontPackedSize, ui::embeddedFontSize), nullptr);

    // A null typeface is what a failed unpacking returns, so this is the path the interface text
    // takes then. It must still give a usable font of the height asked for.
    const auto fallback = ui::font (nullptr, 14.0f);
    EXPECT_TRUE (fallback.isBold());
    EXPECT_FLOAT_EQ (fallback.getHeight(), 14.0f);
    EXPECT_GT (ui::textWidth ("ON", fallback, 0.15f), 0.0f);
    // A width above zero does not prove that anything is painted, so the ink is checked too.
    EXPECT_FALSE (drawnInk ("ON", juce::Justification::centred, { 0.0f, 0.0f, 100.0f, 40.0f }, 0.15f, fallback).isEmpty());
}

TEST (UiText, AnInstalledHookReceivesTheMenus)
{
    juce::String seen;
    std::function<void (int)> answer;
    // The hook stores the callback and does not call it, so the menu stays unanswered until the
    // test does so below.
    setMenuHook ([&] (const juce::PopupMenu& menu, const juce::PopupMenu::Options&, std::function<void (int)> callback) {
        juce::PopupMenu::MenuItemIterator it (menu);
        if (it.next())
            seen = it.getItem().text;
        answer = std::move (callback);
    });
    juce::PopupMenu menu;
    menu.addItem (7, "SEVEN");
    // -1 marks "no answer yet", since 0 is itself an answer.
    int result = -1;
    showMenuHooked (menu, {}, [&] (int id) { result = id; });
    // The hook refers to local variables of this test, so it is removed before they go. The
    // callback was moved out and can still be called.
    setMenuHook (nullptr);

    EXPECT_EQ (seen, "SEVEN");
    ASSERT_TRUE (answer);
    answer (0);
    EXPECT_EQ (result, 0) << "a dismissed menu answers 0";
}
} // namespace tonewell
