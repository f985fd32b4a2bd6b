#pragma once

#include <cstddef>

namespace vardo::appkit
{
// The check every JSON text passes before JUCE's parser sees it. That parser recurses
// once per level, overflows on long integers and reads texts that are not JSON; only
// strict JSON in the form JUCE writes is let through: valid UTF-8, one object or array
// with white space around it, the escapes JSON knows plus JUCE's "\a", "\u" escapes that
// are characters (surrogates only in pairs), integers of at most 18 digits before any
// fraction. Nesting, members per object and distinct member names are bounded, so that
// parsing costs time and memory in proportion to the size. One flat pass, no recursion;
// pure and thread-safe.
struct JsonCheck
{
    static constexpr int maxDepth = 64;
    static constexpr std::size_t maxMembers = 256;
    static constexpr std::size_t maxNames = 2048;
    static constexpr int maxIntegerDigits = 18;

    // What the parser will build from an accepted text, for comparing the two.
    struct Shape
    {
        int deepest = 0;
        std::size_t values = 0; // every value, containers included
    };

    // Null when the text is accepted; else why not, as the end of a sentence in plain words.
    const char* problem = nullptr;
    std::size_t offset = 0;
    Shape shape;

    bool ok() const noexcept { return problem == nullptr; }

    static JsonCheck of (const char* text, std::size_t size);
};
} // namespace vardo::appkit
