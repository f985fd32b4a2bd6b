/*
 * Turns option texts into one options value, and finds the pack a text names in the device tree.
 * `read` gets its texts through a callback, so the parsing does not depend on the environment.
 * Texts that do not parse fall back to a fixed value; no error is reported.
 */
#include "exports/LiveShotOptions.h"

#include "appkit/EnvironmentString.h"
#include "panels/CapturedBlockPanel.h"

#include <cmath>

namespace tonewell
{
float LiveShotOptions::parseScale (const juce::String& text, bool isSet)
{
    if (! isSet)
        return 2.0f;
    const auto trimmed = text.trim();
    // The whole text must look like a number, since the conversion alone would accept the front of
    // "3x". So "3x" gives 1, "0.5" is raised to 1, "12" is cut to 8, and "1e99", infinite as a
    // float, gives 1.
    const bool numeric = trimmed.isNotEmpty() && trimmed.containsOnly ("+-.0123456789eE") && trimmed.containsAnyOf ("0123456789");
    const float value = numeric ? trimmed.getFloatValue() : 1.0f;
    return std::isfinite (value) ? juce::jlimit (1.0f, 8.0f, value) : 1.0f;
}

int LiveShotOptions::parsePicture (const juce::String& text)
{
    static const char* const names[] = { "SHAPE", "ENVELOPE", "TRANSFER", "TONE", "WAVE", "DEVICE", "PHOTO", "EQ" };
    const auto wanted = text.trim().toUpperCase();
    // The position in the list is the picture mode, so " tone " gives 3; moving a name changes its
    // mode.
    for (int i = 0; i < 8; ++i)
        if (wanted == names[i])
            return i;
    return -1;
}

LiveShotOptions LiveShotOptions::read (const std::function<juce::String (const char*)>& get)
{
    LiveShotOptions o;
    const auto width = get ("TONEWELL_LIVE_SHOT_WIDTH").trim();
    // Six leading digits at most keep the number well inside an int: "1200px" gives 1200, "-5" and
    // an empty text give 0.
    o.width = width.initialSectionContainingOnly ("0123456789").substring (0, 6).getIntValue();
    o.pack = get ("TONEWELL_LIVE_SHOT_PACK").trim();
    o.glyphs = get ("TONEWELL_LIVE_SHOT_GLYPHS") == "1";
    o.open = get ("TONEWELL_LIVE_SHOT_OPEN") == "1";
    o.picture = parsePicture (get ("TONEWELL_LIVE_SHOT_PICTURE"));
    o.comp = get ("TONEWELL_LIVE_SHOT_COMP") == "1";
    o.drive = get ("TONEWELL_LIVE_SHOT_DRIVE") == "1";
    const auto scale = get ("TONEWELL_LIVE_SHOT_SCALE");
    // An empty text counts as unset and gives 2, but one of spaces counts as set and gives 1.
    o.scale = parseScale (scale, scale.isNotEmpty());
    return o;
}

LiveShotOptions LiveShotOptions::fromEnvironment()
{
    return read ([] (const char* name) { return vardo::appkit::environmentString (name); });
}

int LiveShotOptions::choosePack (const Tree& tree, const juce::String& packText, int selected,
                                 const std::function<int (const Entry&)>& defaultChannel)
{
    int choice = -1;
    if (packText.isEmpty())
    {
        if (const auto* family = CapturedBlockPanel::findDeviceEntry (tree, selected))
            for (int i = 0; i < family->packs.size(); ++i)
                if (i < family->labels.size() && family->labels[i].equalsIgnoreCase ("Crunch"))
                    choice = family->packs[i];
        return choice;
    }
    for (const auto& listed : tree.factory)
        for (const int candidate : listed.packs)
        {
            const auto* family = CapturedBlockPanel::findDeviceEntry (tree, candidate);
            if (family == nullptr)
                continue;
            const int at = family->packs.indexOf (candidate);
            const auto label = family->name + " " + (at >= 0 && at < family->labels.size() ? family->labels[at] : juce::String());
            // A full label replaces any earlier choice, while a family name only fills an empty
            // one. A default channel found first therefore gives way to a later exact label.
            if (label.equalsIgnoreCase (packText))
                choice = candidate;
            else if (choice < 0 && family->name.equalsIgnoreCase (packText) && defaultChannel)
                choice = defaultChannel (*family);
        }
    return choice;
}
} // namespace tonewell
