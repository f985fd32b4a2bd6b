#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace vardo::appkit
{
// The one way our code reads XML (saved states, presets, properties files): the bytes
// pass `XmlCheck` before JUCE's parser sees them, so reading costs time and memory in
// proportion to the size and a damaged or hostile text is refused in plain words instead
// of hanging, crashing or reading past its end. Any thread.
struct CheckedXml
{
    std::unique_ptr<juce::XmlElement> xml; // null when refused
    juce::String problem;                  // why, as the end of a sentence; empty when read

    // Reads `size` bytes of UTF-8 text.
    static CheckedXml fromText (const void* text, std::size_t size);

    // Reads a plain file of at most `maxBytes` bytes.
    static CheckedXml fromFile (const juce::File& file, juce::int64 maxBytes);
};
} // namespace vardo::appkit
