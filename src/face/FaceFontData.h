#pragma once

#include <cstddef>

namespace tonewell::face
{
// The faces' font file, gzip-compressed (generated at build time), and the length of the
// file itself; both sizes are 0 when the build had no font file.
extern const unsigned char faceFontPacked[];
extern const std::size_t faceFontPackedSize;
extern const std::size_t faceFontSize;
} // namespace tonewell::face
