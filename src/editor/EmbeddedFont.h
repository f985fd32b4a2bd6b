#pragma once

#include <cstddef>

namespace tonewell::ui
{
// The interface font file, gzip-compressed (generated at build time), and the length of the
// file itself.
extern const unsigned char embeddedFontPacked[];
extern const std::size_t embeddedFontPackedSize;
extern const std::size_t embeddedFontSize;
} // namespace tonewell::ui
