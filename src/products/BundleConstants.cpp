/*
 * Defines the settings keys, choice words, colours and stage rectangles that the header declares
 * extern, along with the small functions that turn a stored setting into a usable value. Integer
 * settings go through intOr, which supplies the default for a missing value, and most are then
 * clamped or mapped to a fixed choice. Word settings are checked against a list of modes. The
 * constants are built at load from top to bottom, so one that uses another must stand below it.
 */
#include "products/BundleConstants.h"

namespace tonewell::keys
{
const juce::Identifier drive_steps ("drive_steps");
const juce::Identifier capture_folder ("capture_folder");
const juce::Identifier cab_folder ("cab_folder");
const juce::Identifier stars ("stars");
const juce::Identifier window ("window");
const juce::Identifier landscape ("landscape");
const juce::Identifier landscape_fps ("landscape_fps");
const juce::Identifier screen ("screen");
const juce::Identifier wipers ("wipers");
const juce::Identifier searchlights ("searchlights");
} // namespace tonewell::keys

namespace
{
// The shared palette's orange; the translucent oranges are made from it.
const juce::Colour paletteOrange (0xffff8a3d);

// Only a void value takes the fallback. Anything else goes through var's own conversion, so a
// stored text without digits becomes 0, not the fallback.
int intOr (const juce::var& stored, int fallback)
{
    return stored.isVoid() ? fallback : static_cast<int> (stored);
}
} // namespace

namespace tonewell::face
{
const juce::StringArray driveStepsChoices { "Smoothly", "In steps" };
const juce::Colour inkColour (0xffc9b8f5);

juce::String readLandscape (const juce::var& stored, const juce::StringArray& modes)
{
    // A missing value turns into an empty string, which is not in the mode list and so ends at
    // modes[0].
    const auto word = stored.toString();
    return modes.contains (word) ? word : modes[0];
}

int readLandscapeFps (const juce::var& stored)
{
    // Missing reads as 60 and stays 60; a stored 45 gives 30, and a stored 144 gives 60.
    return intOr (stored, 60) < 60 ? 30 : 60;
}
} // namespace tonewell::face

namespace tonewell::mossden
{
const juce::StringArray leverLabels { "CLEAN", "EDGE", "CRUNCH", "HI-GAIN" };
// The first word doubles as the default that readStars falls back to, so the order matters.
const juce::StringArray starsModes { "opengl", "cpu", "off" };

juce::String readStars (const juce::var& stored, const char* environment)
{
    // The match is case-sensitive: "cpu" overrides the stored word, while "CPU" is passed over and
    // the stored word decides.
    if (environment != nullptr && starsModes.contains (juce::String (environment)))
        return environment;
    return face::readLandscape (stored, starsModes);
}

int readWindow (const juce::var& stored)
{
    return juce::jlimit (0, 5, intOr (stored, 3));
}

int skyRateHz (int window)
{
    // Settings 2 to 5 all give 60, including the default 3 from readWindow.
    return window == 0 ? 0 : (window == 1 ? 30 : 60);
}

const juce::Rectangle<float> windshield { 152.0f, 60.0f, 1368.0f, 210.0f };
// Shares its lower edge with windshield (29 + 241 = 60 + 210 = 270) and reaches 31 pixels higher.
const juce::Rectangle<float> glass { 152.0f, 29.0f, 1368.0f, 241.0f };
const BoxWithExtras rightBox { { 988.3f, 404.9f, 442.4f, 144.0f }, { 149.2f, 144.0f, 0.59f } };
const juce::Rectangle<float> leverFrame { 254.0f, 376.0f, 261.0f, 217.0f };
const juce::Rectangle<float> turboFrame { 799.0f, 401.0f, 165.0f, 180.0f };
const std::array<juce::Rectangle<float>, 3> lowerRow { { { 258.0f, 660.0f, 342.0f, 53.0f },
                                                         { 665.0f, 660.0f, 345.0f, 53.0f },
                                                         { 1073.0f, 660.0f, 341.0f, 53.0f } } };
const std::array<juce::Rectangle<float>, 2> leftColumns { { { 47.0f, 383.0f, 53.0f, 350.0f }, { 116.0f, 383.0f, 65.0f, 350.0f } } };
const std::array<juce::Rectangle<float>, 2> rightColumns { { { 1493.0f, 383.0f, 53.0f, 350.0f }, { 1562.0f, 383.0f, 65.0f, 350.0f } } };
// Encloses the second of leftColumns with a margin of 2 to 3 pixels: x 113 to 183 around 116 to
// 181.
const juce::Rectangle<float> innerLeftColumn { 113.0f, 381.0f, 70.0f, 354.0f };
const juce::Rectangle<float> bottomBox { 635.0f, 799.0f, 402.0f, 104.0f };
const std::array<juce::Rectangle<float>, 4> cornerTags { { { 81.0f, 325.0f, 66.0f, 38.0f },
                                                           { 1525.0f, 325.0f, 67.0f, 38.0f },
                                                           { 62.0f, 824.0f, 54.0f, 49.0f },
                                                           { 1556.0f, 824.0f, 55.0f, 48.0f } } };
const juce::Rectangle<float> footTagRight { 1246.0f, 908.0f, 126.0f, 26.0f };
const juce::Rectangle<float> footTagLeft { 316.0f, 908.0f, 140.0f, 26.0f };
const juce::Rectangle<float> centreBadge { 787.08f, 246.56f, 97.92f, 96.0f };
} // namespace tonewell::mossden

namespace tonewell::brasslark
{
const juce::StringArray landscapeModes { "plains", "1993", "still" };
// The cast picks the 8-bit overload of withAlpha, where 0xcc is 204 of 255; the float overload
// expects 0 to 1.
const juce::Colour orangeTranslucent = paletteOrange.withAlpha ((juce::uint8) 0xcc);

int readScreen (const juce::var& stored, int current)
{
    // The clamp covers the fallback too, so a current value of 0 with nothing stored gives 1.
    return juce::jlimit (1, 5, intOr (stored, current));
}

int readWipers (const juce::var& stored)
{
    return juce::jlimit (0, 3, intOr (stored, 1));
}

int readSearchlights (const juce::var& stored)
{
    // Not clamped, unlike the two settings above: a stored integer is returned as it is.
    return intOr (stored, 0);
}
} // namespace tonewell::brasslark

namespace tonewell::solvane
{
const juce::StringArray landscapeModes { "world", "1993", "still" };
// Runs parallel to landscapeModes, entry for entry, so a change to one list needs the same change
// in the other.
const juce::StringArray landscapeLabels { "The view", "1993", "Still" };
const juce::Colour orangeTranslucent = paletteOrange.withAlpha ((juce::uint8) 0xcc);
const juce::Colour nearBlack (0xff15110e);
const juce::Colour cream (0xffefe4c9);
const juce::Colour umber (0xff120a05);
const juce::Colour peach (0xffffc08a);
const juce::Rectangle<float> stageBounds { 0.0f, 0.0f, 1672.0f, 941.0f };
} // namespace tonewell::solvane
