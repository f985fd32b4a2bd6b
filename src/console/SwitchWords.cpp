/*
 * Turns a device switch's label into key text: both word tests trim and lower-case it first, and
 * the caption puts the switch's name before a bare state or number.
 */
#include "console/SwitchWords.h"

namespace tonewell::face
{
bool isOffWord (const juce::String& label)
{
    const auto word = label.trim().toLowerCase();
    return word == "off" || word == "0" || word == "false" || word == "no";
}

bool isStateOrNumberWord (const juce::String& label)
{
    const auto word = label.trim().toLowerCase();
    if (word == "off" || word == "on")
        return true;
    return word.isNotEmpty() && word.containsOnly ("0123456789.+-");
}

juce::String switchLine (const juce::String& name, const juce::String& label)
{
    const auto text = label.trim();
    // " 2 " on "Gain" gives "GAIN 2", while "Bright" gives "BRIGHT".
    return (isStateOrNumberWord (text) ? name.trim() + " " + text : text).toUpperCase();
}
} // namespace tonewell::face
