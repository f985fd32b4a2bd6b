/*
 * Turns settings from outside into valid indices, falling back to a default when a word or value
 * cannot be used.
 */
#include "mossden/SkyModes.h"

namespace tonewell::mossden
{
namespace
{
const juce::StringArray& names()
{
    static const juce::StringArray list { "opengl", "cpu", "off" };
    return list;
}
} // namespace

juce::String skyModeName (int mode)
{
    return mode >= 0 && mode < names().size() ? names()[mode] : juce::String();
}

int initialSkyMode (const juce::String& environment, const juce::String& stored)
{
    const auto lower = environment.toLowerCase();
    // Only the environment word is lower-cased: "CPU" gives 1 from there, but 0 when stored.
    const auto name = names().contains (lower) ? lower : stored;
    const int index = names().indexOf (name);
    return index < 0 ? 0 : index;
}

int windowViewOf (const juce::var& stored)
{
    // Text does not count as a number, so a stored "4" gives 3, while a numeric 9 is limited to 5.
    const int value = stored.isInt() || stored.isInt64() || stored.isDouble() || stored.isBool() ? (int) stored : 3;
    return juce::jlimit (0, 5, value);
}

const juce::StringArray& windowViews()
{
    static const juce::StringArray views { "None", "Spectrum", "Wave", "Shape", "Envelope", "Transfer" };
    return views;
}
} // namespace tonewell::mossden
