#pragma once

#include <cstddef>

namespace vardo::appkit
{
// The length of the well-formed UTF-8 sequence at `at` (1 to 4 bytes), or 0 when the
// bytes there are not one: a stray continuation byte, a sequence cut by `end`, an
// overlong form, a surrogate or a code point above U+10FFFF. Never reads at or past `end`.
std::size_t utf8SequenceLength (const unsigned char* at, const unsigned char* end) noexcept;
} // namespace vardo::appkit
