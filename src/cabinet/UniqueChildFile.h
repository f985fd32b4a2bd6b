#pragma once

#include <juce_core/juce_core.h>

namespace tonewell
{
// A file in `folder` that does not exist yet: `name` itself, else the name with " 2",
// " 3", … placed before its first dot (Room.mic.wav gives Room 2.mic.wav).
juce::File uniqueChildFile (const juce::File& folder, const juce::String& name);

// Whether an entry equals `text` without regard to letter case.
bool containsIgnoringCase (const juce::StringArray& entries, const juce::String& text);
} // namespace tonewell
