#pragma once

#include <juce_core/juce_core.h>

namespace vardo::appkit
{
// Copies a file that could not be read to the first free "<name>.unreadable" (then
// ".unreadable.2", ".3", ... up to 100) beside it, so a fresh file can take its place
// without the old one being lost: a hand-edited file with a typo would otherwise vanish.
// Every step is checked; the copy, or an empty File when none could be made.
juce::File keepUnreadableCopy (const juce::File& file);
} // namespace vardo::appkit
