#pragma once

#include <cstddef>

namespace qorb
{
// Deepest nesting of "[" and "{" a model text may have. Our JSON walkers recurse, so
// deeper texts are refused before they are parsed.
constexpr int maxJsonDepth = 128;

// True when the text never nests brackets deeper than maxJsonDepth. Brackets inside
// strings do not count; an unterminated string ends the scan.
bool jsonDepthOk (const void* text, std::size_t size) noexcept;
} // namespace qorb
