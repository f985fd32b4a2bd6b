#pragma once

#include <juce_core/juce_core.h>

namespace tonewell
{
// The text on one trimmed line: line breaks become " / ", tabs spaces; longer than 3000
// characters it is cut and ends in "...". For log lines that must stay one line.
juce::String oneLine (const juce::String& text);
} // namespace tonewell
