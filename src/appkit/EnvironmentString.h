#pragma once

#include <juce_core/juce_core.h>

namespace vardo::appkit
{
// environmentText (see EnvironmentText.h) as a JUCE string: empty when the variable is
// unset, empty or not usable text. Any thread.
juce::String environmentString (const char* name);
} // namespace vardo::appkit
