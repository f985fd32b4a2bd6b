// The cabin pass's choices: art scale, wanted light sets and their blend.
#include "solvane/world/CabinLightChoice.h"

#include <gtest/gtest.h>

using namespace tonewell::solvane;

// Feeds the scale, light set and blend choices with values at and around their turning points and
// compares the results exactly. Scale and blend depend on their arguments alone, while
// CabinLightWants remembers earlier updates, so its calls must stay in order of time.
TEST (CabinLightChoice, ArtScaleStepsByEighthsAndKeepsArtThroughSmallShrinks)
{
    struct Case { int width; double inUse, expected; };
    // Width 1672 is scale 1, and one pixel more already steps up to 1.125. Shrinking to 1421, a
    // ratio of 0.85, would round up to 0.875 but keeps the art at 1; 1254, exactly 0.75, changes
    // it. Results stay within 0.25 and 2.
    for (const auto& c : { Case { 1672, 0.0, 1.0 }, Case { 1800, 1.0, 1.125 }, Case { 1421, 1.0, 1.0 }, Case { 1254, 1.0, 0.75 },
                           Case { 1672, 1.0, 1.0 }, Case { 100, 0.0, 0.25 }, Case { 9000, 1.0, 2.0 }, Case { 1673, 1.0, 1.125 } })
        EXPECT_EQ (cabinArtScale (c.width, c.inUse), c.expected) << c.width << " from " << c.inUse;
}

TEST (CabinLightChoice, SetsAreWantedWhileNeededAndFourSecondsAfter)
{
    CabinLightWants wants;
    EXPECT_EQ (wants.update (0.0, 0, 0.0), (std::array<bool, 3> { true, false, true }));
    EXPECT_EQ (wants.update (1.0, 1, 0.5), (std::array<bool, 3> { true, true, true })); // the storm comes
    EXPECT_EQ (wants.update (3.0, 1, 1.0), (std::array<bool, 3> { true, true, true }));  // CLEAN held since 1 s
    // CLEAN was last needed at 1 s: exactly four seconds later it is still held, and at 5.1 s it
    // is let go.
    EXPECT_EQ (wants.update (5.0, 1, 1.0), (std::array<bool, 3> { true, true, true }));
    EXPECT_EQ (wants.update (5.1, 1, 1.0), (std::array<bool, 3> { false, true, true }));
}

TEST (CabinLightChoice, BlendTable)
{
    struct Case { double storm; bool clean, dirty, flash; double f; CabinLightSet base; float mix, flashMix; };
    for (const auto& c : { Case { 0.5, true, true, true, 0.0, cleanLight, 0.5f, 0.0f },
                           Case { 1.0, true, true, true, 0.0, dirtyLight, 0.0f, 0.0f },
                           Case { 0.5, true, false, true, 0.0, cleanLight, 0.0f, 0.0f },   // DIRTY not there yet
                           Case { 1.0, true, false, false, 0.3, cleanLight, 0.0f, 0.0f },  // falls back to CLEAN
                           Case { 0.0, true, true, true, 0.3, cleanLight, 0.0f, 0.3f },
                           Case { 0.5, false, true, false, 0.3, dirtyLight, 0.0f, 0.0f } })
    {
        const auto b = cabinBlend (c.storm, c.clean, c.dirty, c.flash, c.f);
        EXPECT_EQ (b.base, c.base) << c.storm;
        EXPECT_EQ (b.mix[0], c.mix) << c.storm;
        EXPECT_EQ (b.mix[1], c.flashMix) << c.storm;
    }
}
