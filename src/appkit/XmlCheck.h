#pragma once

#include <cstddef>
#include <cstdint>

namespace vardo::appkit
{
// The check every XML text passes before JUCE's parser sees it. That parser loops for
// ever, recurses without bound, reads past its buffer or goes quadratic on texts unlike
// the ones JUCE writes, so only the simple form JUCE writes is let through: valid UTF-8,
// an optional XML declaration, one root element, elements with attributes whose values
// hold the five named and the numeric character references, white space between elements;
// no text, comments, processing instructions, document types or CDATA; close tags that
// match their open tags. Beyond well-formedness
// the form is bounded so that parsing it costs time and memory in proportion to its size:
// nesting, attributes and children per element, distinct names, the parser's work on
// escaped attribute values, and "base64:" attributes, whose declared size must match
// their digits. One flat pass, no recursion; pure and thread-safe.
struct XmlCheck
{
    static constexpr int maxDepth = 64; // the root is level 1
    static constexpr int maxAttributes = 256;
    static constexpr std::size_t maxChildren = 4096;
    static constexpr std::size_t maxNames = 2048;

    // What the parser will build from an accepted text, for comparing the two.
    struct Shape
    {
        int deepest = 0;
        std::size_t elements = 0;
        std::size_t attributes = 0;
        std::uint64_t tagHash = 0; // FNV-1a over the tag names in document order
    };

    // Null when the text is accepted; else why not, as the end of a sentence in plain
    // words ("its text is not valid UTF-8").
    const char* problem = nullptr;
    std::size_t offset = 0; // where the refused text went wrong
    Shape shape;

    bool ok() const noexcept { return problem == nullptr; }

    // The text is `size` bytes; a 0 byte within them is refused.
    static XmlCheck of (const char* text, std::size_t size);
};
} // namespace vardo::appkit
