#pragma once

#include <juce_core/juce_core.h>

namespace tonewell::face
{
// How a device switch's labels read on the key row.

// "off", "0", "false" or "no", trimmed and in any letter case.
bool isOffWord (const juce::String& label);

// "off" or "on" in any case, or a plain number such as "2", "-3" or "+1.5".
bool isStateOrNumberWord (const juce::String& label);

// A key caption that names its switch where the label alone says nothing ("GAIN 2"),
// otherwise the label itself, upper-cased.
juce::String switchLine (const juce::String& name, const juce::String& label);
} // namespace tonewell::face
