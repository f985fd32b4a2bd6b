#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Strict UTF-8 (RFC 3629) shared by the parser, the writer and its measure: lead bytes
// C2..DF, E0..EF, F0..F4 with their continuation bytes, no overlong forms, no surrogates,
// nothing above U+10FFFF; a cut sequence is malformed.
namespace cabir::toml
{
// Length (1 to 4) of the well-formed sequence starting at bytes, or 0 when it is
// malformed. Any byte below 0x80 is a sequence of 1.
std::size_t utf8SequenceLength (const unsigned char* bytes, std::size_t available) noexcept;

bool isWellFormedUtf8 (std::string_view text) noexcept;

// Appends a Unicode scalar value (not a surrogate, at most U+10FFFF) as UTF-8.
void appendUtf8 (std::string& out, std::uint32_t codePoint);
} // namespace cabir::toml
