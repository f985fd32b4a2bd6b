// The amp editors' settings readers and the colours they draw with.
#include "products/BundleConstants.h"

#include <gtest/gtest.h>

namespace
{
// A known word in the environment beats the stored setting, and an unknown one is ignored: "cpu"
// with "sideways" stays "cpu". Stored words must match in case too, so "OFF" falls back to
// "opengl".
TEST (BundleConstants, SkyModeReadsTheEnvironmentFirst)
{
    using tonewell::mossden::readStars;
    const struct
    {
        juce::var stored;
        const char* environment;
        const char* expected;
    } cases[] = {
        { "cpu", nullptr, "cpu" },       { "bogus", nullptr, "opengl" }, { juce::var(), nullptr, "opengl" },
        { "cpu", "off", "off" },         { "cpu", "sideways", "cpu" },   { "OFF", nullptr, "opengl" },
    };
    // An unset variable is passed as a null pointer, which must not be streamed as text, hence the
    // "-".
    for (const auto& c : cases)
        EXPECT_EQ (readStars (c.stored, c.environment), c.expected) << c.stored.toString() << " " << (c.environment ? c.environment : "-");
}

TEST (BundleConstants, NumericSettingsAreClampedWithTheirDefaults)
{
    using namespace tonewell;
    // A void var converts to the number 0, so a reader has to tell a missing setting from a stored
    // 0: the window gives 3 for the one and would give 0 for the other.
    const juce::var missing;
    const struct
    {
        const char* what;
        int got;
        int expected;
    } cases[] = {
        { "window 9", mossden::readWindow (9), 5 },
        { "window -2", mossden::readWindow (-2), 0 },
        { "window missing", mossden::readWindow (missing), 3 },
        { "sky rate 0", mossden::skyRateHz (0), 0 },
        { "sky rate 1", mossden::skyRateHz (1), 30 },
        { "sky rate 4", mossden::skyRateHz (4), 60 },
        { "fps 45", face::readLandscapeFps (45), 30 },
        { "fps 75", face::readLandscapeFps (75), 60 },
        { "fps missing", face::readLandscapeFps (missing), 60 },
        { "screen 0", brasslark::readScreen (0, 3), 1 },
        { "screen 7", brasslark::readScreen (7, 3), 5 },
        { "screen missing", brasslark::readScreen (missing, 4), 4 },
        { "wipers 9", brasslark::readWipers (9), 3 },
        { "wipers missing", brasslark::readWipers (missing), 1 },
        { "searchlights missing", brasslark::readSearchlights (missing), 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.got, c.expected) << c.what;

    // A word counts only if the amp's own list has it: "plains" is BrassLark's default but unknown
    // to Solvane, which falls back to "world".
    EXPECT_EQ (face::readLandscape ("1993", solvane::landscapeModes), "1993");
    EXPECT_EQ (face::readLandscape ("plains", solvane::landscapeModes), "world");
    EXPECT_EQ (face::readLandscape (missing, brasslark::landscapeModes), "plains");
}

TEST (BundleConstants, ColoursAndWords)
{
    using namespace tonewell;
    // The cast picks the overload that takes alpha as a byte; the float one expects 0 to 1.
    EXPECT_EQ (face::inkColour.withAlpha ((juce::uint8) 0xbf).getARGB(), 0xbfc9b8f5u);
    EXPECT_EQ (brasslark::orangeTranslucent.getARGB(), 0xccff8a3du);
    EXPECT_EQ (solvane::orangeTranslucent.getARGB(), 0xccff8a3du);
    EXPECT_EQ (mossden::leverLabels, juce::StringArray ({ "CLEAN", "EDGE", "CRUNCH", "HI-GAIN" }));
    EXPECT_EQ (face::driveStepsChoices, juce::StringArray ({ "Smoothly", "In steps" }));
    EXPECT_EQ (solvane::stageBounds, juce::Rectangle<float> (0.0f, 0.0f, 1672.0f, 941.0f));
}
} // namespace
