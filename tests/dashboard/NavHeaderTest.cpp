/*
 * Checks the two speed readouts, NavHeader and SpeedHud, and how the header fits its gear word and
 * channel name. Both fetch the speed through a callback on each timer tick and keep it as
 * shownSpeed, so the painting tests tick once before they paint. The header's layout is asked
 * directly for its line count and shortened name, without painting.
 */
#include "dashboard/NavHeader.h"
#include "dashboard/SpeedHud.h"

#include "FaceProbe.h"
#include "face/FaceColours.h"
#include "face/FaceFont.h"

#include <gtest/gtest.h>

namespace tonewell::brasslark
{
namespace
{
// The kept number and the drawn text are listed apart because they differ below zero: -3 is kept
// as it is but reads "0".
struct SpeedCase
{
    float source;
    int shown;
    const char* digits;
};

TEST (SpeedReadouts, RoundHalvesToEvenAndShowNoNegativeSpeed)
{
    // 12.5 and 13.5 are both ties and go to the even neighbour, 12 and 14, so one goes down and
    // the other up. Always rounding halves up would give 13 for the first.
    const SpeedCase cases[] = { { 12.5f, 12, "12" }, { 13.5f, 14, "14" }, { -3.0f, -3, "0" }, { 87.49f, 87, "87" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.source);
        NavHeader header;
        SpeedHud hud;
        header.speed = hud.speed = [&c] { return c.source; };
        header.timerCallback();
        hud.timerCallback();
        EXPECT_EQ (header.shownSpeed, c.shown);
        EXPECT_EQ (hud.shownSpeed, c.shown);
        EXPECT_EQ (speedDigits (header.shownSpeed), c.digits);
    }
    // With no speed source set, a tick must leave the readout at 0 and not call the empty
    // callback.
    NavHeader silent;
    silent.timerCallback();
    EXPECT_EQ (silent.shownSpeed, 0);
}

TEST (NavHeader, ProductHeadersAreTooLowForTwoRows)
{
    NavHeader header;
    // Neither text fits its line here, but at heights of 32 and 22 there is no space for a second
    // row, so the count stays 1.
    for (const auto size : { juce::Point<int> (430, 32), juce::Point<int> (154, 22) })
    {
        header.setSize (size.x, size.y);
        EXPECT_EQ (header.layout ("HI-GAIN", "A very long channel name that cannot fit here", 188).lines, 1);
        EXPECT_EQ (header.layout ("A GEAR WORD FAR TOO WIDE FOR ANY HEADER", "", 188).lines, 1);
    }
}

TEST (NavHeader, TallHeadersBreakTheLineWhenItDoesNotFit)
{
    NavHeader header;
    // As wide as the first header above but 70 high, so the height alone is what allows the extra
    // lines.
    header.setSize (430, 70);
    EXPECT_EQ (header.layout ("CRUNCH", "A very long channel name that cannot fit on one line", 120).lines, 3);
    EXPECT_EQ (header.layout ("A GEAR WORD FAR TOO WIDE FOR THIS HEADER", "", 120).lines, 2);
    EXPECT_EQ (header.layout ("CLEAN", "", 120).lines, 1);
}

TEST (NavHeader, OneLineNameIsCutToItsRoomWithAnEllipsis)
{
    NavHeader header;
    header.setSize (430, 32);
    const auto fits = header.layout ("CLEAN", "Plate", 42);
    // 16 of the 430 units are not available to text, which leaves 414. The wanted width is that of
    // the uncut text, so it still exceeds 414 below, where the shown name has been shortened.
    EXPECT_LE (fits.wanted, 430 - 16);
    EXPECT_EQ (fits.shown, "Plate");

    const juce::String name ("Crunch Turbo with a long tail of words");
    const auto cut = header.layout ("HI-GAIN", name, 142);
    EXPECT_GT (cut.wanted, 430 - 16);
    // The ellipsis is one character, so dropping one character leaves the part of the name that
    // was kept.
    ASSERT_TRUE (cut.shown.endsWithChar ((juce::juce_wchar) 0x2026));
    EXPECT_TRUE (name.startsWith (cut.shown.dropLastCharacters (1)));
    // Must equal the font and kerning the header uses for the name, or the width measured here
    // says nothing about its room.
    const auto b = face::font (21.2265625f).withExtraKerningFactor (0.04f);
    EXPECT_LE (face::textWidth (b, cut.shown.dropLastCharacters (1)), cut.room);

    // Hiding the speed gives its space to the name.
    header.showSpeed = false;
    EXPECT_GT (header.layout ("HI-GAIN", name, 142).room, cut.room);
    EXPECT_EQ (header.layout ("HI-GAIN", "", 142).shown, "");
}

TEST (NavHeader, PaintsGearWordLeftAndSpeedRight)
{
    NavHeader header;
    header.setSize (430, 32);
    header.gearWord = "CRUNCH";
    header.speed = [] { return 88.0f; };
    header.timerCallback();
    const auto image = face::test::paintOf (header);
    const auto gearWidth = face::textWidth (face::font (24.4921875f).withExtraKerningFactor (0.04f), "CRUNCH");
    const auto left = image.getClippedImage ({ 0, 0, (int) gearWidth + 10, 32 });
    const auto right = image.getClippedImage ({ 300, 0, 130, 32 });
    EXPECT_GT (face::test::countNear (left, face::colours::orange, 40), 20);
    EXPECT_EQ (face::test::countNear (right, face::colours::orange, 40), 0);
    EXPECT_GT (face::test::countNear (right, face::colours::white, 40), 20);
    // No channel name is set, so the strip between gear word and speed must stay blank.
    EXPECT_TRUE (face::test::inkBounds (image.getClippedImage ({ (int) gearWidth + 12, 0, 200, 32 })).isEmpty());
}

TEST (SpeedHud, GlowingNumberAboveItsUnit)
{
    SpeedHud hud;
    hud.setSize (140, 56);
    hud.speed = [] { return 64.0f; };
    hud.timerCallback();
    const auto image = face::test::paintOf (hud);
    // The high threshold of 150 keeps the faint glow out of the glyphs' bounds; the last check
    // lowers it to 10 to take the glow in. Rows 0 to 39 hold the number, centred near 0.40 x 56 =
    // 22.4, and rows 42 to 55 the unit.
    const auto number = face::test::inkBounds (image.getClippedImage ({ 0, 0, 140, 40 }), 150);
    const auto unit = face::test::inkBounds (image.getClippedImage ({ 0, 42, 140, 14 }), 150);
    ASSERT_FALSE (number.isEmpty());
    ASSERT_FALSE (unit.isEmpty());
    EXPECT_NEAR (number.getCentreX(), 70, 3);
    EXPECT_NEAR (unit.getCentreX(), 70, 3);
    EXPECT_NEAR (number.getCentreY(), 0.40 * 56, 3);
    EXPECT_GT (face::test::inkBounds (image, 10).getWidth(), number.getWidth()); // the glow reaches past the glyphs
}
} // namespace
} // namespace tonewell::brasslark
