/*
 * Pins the arithmetic of tracked text layout and a few default colours to hand-worked numbers,
 * with no drawing involved.
 */
#include "cabinet/LookColours.h"
#include "cabinet/TrackedText.h"

#include <gtest/gtest.h>

namespace cabir
{
TEST (TrackedText, TrackingWidensEveryGapByItsShareOfTheHeight)
{
    EXPECT_EQ (TrackedText::width (0.0f, 0, 0.5f, 20.0f), 0.0f);
    EXPECT_EQ (TrackedText::width (12.0f, 1, 0.5f, 20.0f), 12.0f);
    // Four glyphs have three gaps, each 0.1 of the height 20, so 30 + 3 * 2 = 36; one glyph has no
    // gap and keeps its width.
    EXPECT_FLOAT_EQ (TrackedText::width (30.0f, 4, 0.1f, 20.0f), 36.0f);
    EXPECT_FLOAT_EQ (TrackedText::glyphX (5.0f, 17.0f, 2.0f, 3, 0.1f, 20.0f), 5.0f + 15.0f + 6.0f);
}

TEST (TrackedText, JustificationPlacesTheTextInItsArea)
{
    using T = TrackedText;
    const int left = 1, verticallyCentred = 32;
    EXPECT_FLOAT_EQ (T::left (10.0f, 100.0f, 40.0f, left), 10.0f);
    EXPECT_FLOAT_EQ (T::left (10.0f, 100.0f, 40.0f, T::right), 70.0f);
    EXPECT_FLOAT_EQ (T::left (10.0f, 100.0f, 40.0f, T::horizontallyCentred), 40.0f);
    // With both flags set, centring wins over right: 10 + (100 - 40) / 2 = 40.
    EXPECT_FLOAT_EQ (T::left (10.0f, 100.0f, 40.0f, T::horizontallyCentred | T::right), 40.0f);

    EXPECT_FLOAT_EQ (T::baseline (5.0f, 30.0f, 12.0f, 4.0f, T::top), 17.0f);
    EXPECT_FLOAT_EQ (T::baseline (5.0f, 30.0f, 12.0f, 4.0f, T::bottom), 31.0f);
    // Ascent 12 and descent 4 are centred as one 16-high box: 5 + (30 - 16) / 2 + 12 = 24. No
    // vertical flag gives the same.
    EXPECT_FLOAT_EQ (T::baseline (5.0f, 30.0f, 12.0f, 4.0f, verticallyCentred), 24.0f);
    EXPECT_FLOAT_EQ (T::baseline (5.0f, 30.0f, 12.0f, 4.0f, 0), 24.0f);
}

TEST (LookColours, DefaultPalette)
{
    const auto palette = LookColours::defaults();
    EXPECT_EQ (palette[LookColours::micA], 0xFFFF8A3Du);
    EXPECT_EQ (palette[LookColours::cones], 0xFF9778FFu);
    EXPECT_EQ (palette[LookColours::backdropA], 0xFF111119u);
    EXPECT_EQ (palette[LookColours::outline], 0x3D9778FFu);
    EXPECT_EQ (palette[LookColours::hornOff], 0xFF6F6B86u);
}
} // namespace cabir
