#pragma once

#include <juce_core/juce_core.h>

namespace vardo::appkit
{
// The one way our code reads JSON with JUCE (the settings file, the release service's
// answer): the bytes pass `JsonCheck` before JUCE's parser sees them, so reading costs
// time and memory in proportion to the size and a damaged or hostile text is refused in
// plain words instead of crashing. Any thread.
struct CheckedJson
{
    juce::var value;     // an object or array; void when refused
    juce::String problem; // why, as the end of a sentence; empty when read

    bool ok() const noexcept { return problem.isEmpty(); }

    static CheckedJson fromText (const void* text, std::size_t size);
    static CheckedJson fromFile (const juce::File& file, juce::int64 maxBytes);
};
} // namespace vardo::appkit
