#pragma once

#include <juce_core/juce_core.h>

namespace tonewell
{
// The exports' JSON form of a document: multi-line, two-space indents, CR LF line ends, keys
// in the order they were set. Doubles are written with the fewest digits that read back as
// the same double (a single-precision value keeps its exact double widening, 0.42f gives
// 0.41999998688697815); whole doubles keep a ".0", integers are written without one.
class JsonText
{
public:
    static juce::String write (const juce::var& value);
    static juce::String number (double value);

private:
    static void write (juce::MemoryOutputStream& out, const juce::var& value, int indent);
};
} // namespace tonewell
