#pragma once

#include <cstddef>

namespace tonewell
{
// How deep a saved state or a preset may nest its elements. Ours nest a handful of
// levels; the parser, the value trees and the walks over them recurse once per level, so
// a text nested thousands deep would exhaust the stack.
constexpr int maxSavedNesting = 64;

// True when the XML text nests its elements at most `limit` deep, measured in one flat
// pass (no recursion) the way JUCE's parser nests them: comments, processing instructions
// and character data are skipped, quoted attribute values are passed over, and a close tag
// ends the innermost open element. The text ends at `size` or at its first 0 byte. A
// document type declaration (whose entities could nest further) counts as too deep.
bool xmlNestsWithin (const char* text, std::size_t size, int limit) noexcept;
} // namespace tonewell
