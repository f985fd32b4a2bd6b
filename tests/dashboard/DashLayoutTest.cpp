/*
 * Pins the numbers consolePlaces derives from the three product layouts, and the choices
 * consoleLook makes from its sources. One BrassLark case is worked in full, a table then runs the
 * same checks on each product, and the last tests vary the emblem mode, read layouts directly or
 * pass in images made in memory. The tests share only constant data and can run in any order.
 * Expected values are literals, so a change to a layout or to the derivation has to be carried
 * into them by hand.
 */
#include "dashboard/ConsoleFromLayout.h"

#include <gtest/gtest.h>

namespace tonewell::brasslark
{
namespace
{
using Box = juce::Rectangle<float>;

// The tolerance lets the tables round thirds to three decimals: 53.8333 against 53.833 is off by
// 0.0003 and passes, a shift of 0.01 does not. EXPECT rather than ASSERT reports all four numbers
// of a wrong box, and the trace names the box, since failures point at these shared lines and not
// at the caller.
void expectBox (const Box& actual, const Box& expected, const char* what)
{
    SCOPED_TRACE (what);
    EXPECT_NEAR (actual.getX(), expected.getX(), 1.0e-3f);
    EXPECT_NEAR (actual.getY(), expected.getY(), 1.0e-3f);
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), 1.0e-3f);
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), 1.0e-3f);
}

TEST (DashLayout, BrassLarkPlacesMatchTheWorkedValues)
{
    const auto p = consolePlaces (brassLarkLayout(), EmblemShow::plain);
    expectBox (p.drive, { 308.3f, 472.3f, 132, 132 }, "drive");
    // The row's numbers hang together: two pitches plus one height give the width, 2 x 122.5 + 124
    // = 369. The other products' rows in the table below keep the same sum, CopperWren's being 2 x
    // 130.95 + 118 = 379.9.
    expectBox ({ p.knobRow.x, p.knobRow.y, p.knobRow.width, p.knobRow.height }, { 1056.3f, 433, 369, 124 }, "tone row");
    EXPECT_NEAR (p.knobRow.pitch, 122.5f, 1.0e-3f);
    // Here the width is three pitches plus one key size: 3 x 53.833 + 70.333 = 231.832, within the
    // tolerance. A change of pitch therefore moves the width and the size checked below as well.
    expectBox ({ p.keyRow.x, p.keyRow.y, p.keyRow.width, p.keyRow.height }, { 1194.083f, 568.5f, 231.833f, 70 }, "key row");
    EXPECT_NEAR (p.keyRow.pitch, 53.833f, 1.0e-3f);
    EXPECT_NEAR (p.keyRow.size, 5.5f + 53.833f + 11, 1.0e-3f);
    expectBox (p.inFader, { 115, 447, 44, 235.5f }, "input fader");
    expectBox (p.outFader, { 1578.25f, 447.5f, 44, 235 }, "output fader");
    expectBox (p.limiterDoor, { 1476, 811, 124, 28 }, "limiter door");
    // EXPECT_FLOAT_EQ allows four units in the last place, so this wants the rounded constant
    // itself: a computed pi/4, 0.785398, would fail.
    EXPECT_FLOAT_EQ (p.limiterDoorAngle, -0.7854f);
    EXPECT_FLOAT_EQ (p.gateDoorAngle, 0.7854f);
}

// The fields the three products differ in, derived from each product's layout (the reverb
// names of BrassLark and TinFinch lifted 13 units clear of their sliders' caps).
struct PlacesCase
{
    const char* name;
    // A function pointer, not a reference: the table is built during static initialisation, and
    // the layout is fetched only once a test runs.
    const DashLayout& (*layout)();
    Box drive, toneRow;
    float tonePitch;
    Box keyRow;
    float cell;
    Box inFader, outFader, gateDoor, limiterDoor, firstSlider, firstSliderName;
    float knobDiameter, captionY, captionDrop, curveHeight, rowMinScale, captionWidth;
    bool captionsOnKeys;
    int searchlightLeft, searchlightRight;
    float dialReach;
};

// Rows are filled by position, so a new field belongs at the same place in the struct and in each
// row; two swapped floats would still compile. Searchlight values are key numbers, with -1 for a
// product that has none.
const PlacesCase placesCases[] = {
    { "BrassLark", brassLarkLayout, { 308.3f, 472.3f, 132, 132 }, { 1056.3f, 433, 369, 124 }, 122.5f,
      { 1194.083f, 568.5f, 231.833f, 70 }, 53.833f, { 115, 447, 44, 235.5f }, { 1578.25f, 447.5f, 44, 235 },
      { 79, 810, 110, 28 }, { 1476, 811, 124, 28 }, { 315, 689.25f, 326.5f, 44 }, { 315, 662, 326.5f, 30 },
      104, 423, 3, 12, 0.6f, 120, false, -1, -1, 0 },
    { "TinFinch", tinFinchLayout, { 308.2f, 472.3f, 132, 132 }, { 1056.3f, 433.1f, 369.1f, 124 }, 122.55f,
      { 1194.083f, 568.5f, 231.833f, 70 }, 53.833f, { 115, 447, 44, 235.5f }, { 1578.25f, 447.5f, 44, 235 },
      { 79, 810, 110, 28 }, { 1476, 811, 124, 28 }, { 315, 689.25f, 326.5f, 44 }, { 315, 662, 326.5f, 30 },
      104, 423, 3, 12, 0.6f, 120, false, -1, -1, 0 },
    { "CopperWren", copperWrenLayout, { 652.7f, 544.5f, 160, 160 }, { 1158.1f, 530.5f, 379.9f, 118 }, 130.95f,
      { 1294.75f, 651.5f, 243, 72 }, 57.5f, { 12.5f, 494, 44, 217 }, { 1616, 494, 44, 217 },
      { 44.2f, 868, 110, 28 }, { 1510, 868, 124, 28 }, { 248, 796, 399, 32 }, { 248, 759, 399, 30 },
      76, 522, 12, 16, 0.58f, 52, true, 4, 5, 90 },
};

// Empty because TestWithParam already supplies GetParam; TEST_P needs a fixture class to name.
class DashPlaces : public ::testing::TestWithParam<PlacesCase>
{
};

TEST_P (DashPlaces, DerivedFromTheProductsLayout)
{
    const auto& c = GetParam();
    const auto& layout = c.layout();
    const auto p = consolePlaces (layout, EmblemShow::plain);
    expectBox (p.drive, c.drive, "drive");
    expectBox ({ p.knobRow.x, p.knobRow.y, p.knobRow.width, p.knobRow.height }, c.toneRow, "tone row");
    EXPECT_NEAR (p.knobRow.pitch, c.tonePitch, 1.0e-3f);
    EXPECT_FLOAT_EQ (p.knobRow.minScale, c.rowMinScale);
    expectBox ({ p.keyRow.x, p.keyRow.y, p.keyRow.width, p.keyRow.height }, c.keyRow, "key row");
    EXPECT_NEAR (p.keyRow.pitch, c.cell, 1.0e-3f);
    EXPECT_FLOAT_EQ (p.keyRow.minScale, 0.75f);
    expectBox (p.inFader, c.inFader, "input fader");
    expectBox (p.outFader, c.outFader, "output fader");
    expectBox (p.gateDoor, c.gateDoor, "gate door");
    expectBox (p.limiterDoor, c.limiterDoor, "limiter door");
    expectBox (p.sliders[0], c.firstSlider, "first slider");
    // The name box may reach into the slider's: BrassLark's ends at 662 + 30 = 692, below the
    // slider's top at 689.25, while CopperWren's ends at 789, 7 units above its slider.
    expectBox (p.reverbNameBox, c.firstSliderName, "first slider name");
    EXPECT_FLOAT_EQ (p.knobDiameter, c.knobDiameter);
    EXPECT_FLOAT_EQ (p.knobCaptionY, c.captionY);
    EXPECT_FLOAT_EQ (p.knobCaptionDrop, c.captionDrop);
    EXPECT_FLOAT_EQ (p.curveHeight, c.curveHeight);
    EXPECT_FLOAT_EQ (p.captionWidth, c.captionWidth);
    EXPECT_EQ (p.captionsOnKeys, c.captionsOnKeys);
    EXPECT_TRUE (p.staggerCaptions);
    EXPECT_FLOAT_EQ (p.tunerDial.reach, c.dialReach);
    EXPECT_EQ (layout.searchlightLeft, c.searchlightLeft);
    EXPECT_EQ (layout.searchlightRight, c.searchlightRight);

    // What every dashboard shares.
    EXPECT_FLOAT_EQ (p.holeKeySize, 44);
    for (const auto& hole : p.holeBoxes)
        EXPECT_TRUE (hole.isEmpty());
    EXPECT_FLOAT_EQ (p.faderCapSquash, 1);
    // Exactly representable as a float (21 + 29/128), so the literal adds no rounding of its own.
    EXPECT_FLOAT_EQ (p.readingPx, 21.2265625f);
    EXPECT_TRUE (p.readingsFit && p.tunerStrip && p.tunerDialOn && p.showTempo && p.filterKeys);
    EXPECT_FALSE (p.showPreset || p.doorsFit);
    // Compares the characters; EXPECT_EQ on C strings would compare addresses.
    EXPECT_STREQ (p.limiterText, "LIMITER");
    EXPECT_EQ (p.emblemFace.size(), 6u);
}

// The lambda turns the row's name into the test's suffix, as in
// Products/DashPlaces.DerivedFromTheProductsLayout/BrassLark. GoogleTest wants these names unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P (Products, DashPlaces, ::testing::ValuesIn (placesCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (DashLayout, EmblemPlacesFollowHowTheProductShowsIt)
{
    const auto& layout = copperWrenLayout();
    const auto none = consolePlaces (layout, EmblemShow::none);
    EXPECT_TRUE (none.emblemFace.empty());
    EXPECT_EQ (none.emblemMark, Box());

    const auto plain = consolePlaces (layout, EmblemShow::plain);
    // ASSERT, since indexing below a wrong size would read past the end. Glowing adds a seventh
    // point, which is why index 6 is read only there.
    ASSERT_EQ (plain.emblemFace.size(), 6u);
    EXPECT_EQ (plain.emblemFace[0], juce::Point<float> (775, 396));
    expectBox (plain.emblemMark, { 799.5f, 403, 76, 76 }, "plain mark");

    const auto glowing = consolePlaces (layout, EmblemShow::glowing);
    ASSERT_EQ (glowing.emblemFace.size(), 7u);
    EXPECT_EQ (glowing.emblemFace[6], juce::Point<float> (768.3f, 313.2f));
    expectBox (glowing.emblemMark, { 797, 295.8f, 77, 75 }, "glowing mark");
}

TEST (DashLayout, GearNotchesAndLeverPlaces)
{
    // A notch count is not a gear count: CopperWren has four notches here, while its web export
    // lists three gears.
    EXPECT_EQ (brassLarkLayout().notchCount, 2);
    EXPECT_EQ (tinFinchLayout().notchCount, 3);
    EXPECT_EQ (copperWrenLayout().notchCount, 4);
    EXPECT_FLOAT_EQ (tinFinchLayout().notches[2], 816.8f);
    EXPECT_TRUE (brassLarkLayout().speedHud.isEmpty());
    EXPECT_FLOAT_EQ (copperWrenLayout().speedHud.width, 140);
    EXPECT_FLOAT_EQ (copperWrenLayout().wiperKeySize, 42);
    EXPECT_FLOAT_EQ (brassLarkLayout().wiperKeySize, 0);
}

TEST (DashLayout, LookTakesTheArtAndFallsBackToTheBuiltInMark)
{
    // The look hands back the very addresses it was given, so these images have to outlive it. A
    // default-constructed juce::Image is null, which makes `missing` a source that is set but has
    // no picture.
    const juce::Image drive (juce::Image::ARGB, 4, 4, true), tone (juce::Image::ARGB, 4, 4, true);
    const juce::Image lamp (juce::Image::ARGB, 2, 2, true), missing;
    DashLookSources sources;
    sources.knobDrive = &drive;
    sources.knobTone = &tone;
    sources.lamps[0] = &lamp;
    sources.lamps[1] = &missing;
    sources.emblemColour = juce::Colour (0xff112233u);
    sources.glowingEmblemColour = juce::Colour (0xff445566u);
    sources.midiText = "PC 1\tClean";

    auto look = consoleLook (sources);
    EXPECT_EQ (look.drive, &drive);
    EXPECT_FLOAT_EQ (look.drivePointer.outer, 0.66f);
    EXPECT_FLOAT_EQ (look.tonePointer.width, 0.07f);
    EXPECT_EQ (look.lamps[0], &lamp);
    // A null image and a source never set both come out as nullptr, so a user of the look has one
    // case to test.
    EXPECT_EQ (look.lamps[1], nullptr);
    EXPECT_EQ (look.lamps[2], nullptr);
    EXPECT_TRUE (look.mark.contains ("<svg"));
    EXPECT_EQ (look.midiText, sources.midiText);
    EXPECT_EQ (look.handLight.getARGB(), 0xccff8a3du);
    EXPECT_EQ (look.emblemGlow.getARGB(), 0xff112233u);

    // With a mark of its own the product's SVG passes through unchanged, and the glowing mode
    // switches the glow from emblemColour to glowingEmblemColour.
    sources.markSvg = "<svg id=\"own\"/>";
    sources.emblem = EmblemShow::glowing;
    look = consoleLook (sources);
    EXPECT_EQ (look.mark, sources.markSvg);
    EXPECT_EQ (look.emblemGlow.getARGB(), 0xff445566u);
}
} // namespace
} // namespace tonewell::brasslark
