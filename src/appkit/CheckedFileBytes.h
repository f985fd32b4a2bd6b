#pragma once

#include <juce_core/juce_core.h>

namespace vardo::appkit
{
// Reads a whole plain file of at most `maxBytes` bytes into `bytes`, its size measured
// before anything is read (a pipe or device would block the reading for good). Empty when
// read; else why not, as the end of a sentence in plain words.
juce::String readFileBytes (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& bytes);
} // namespace vardo::appkit
