#pragma once

#include <cstddef>

// The fixed bounds shared by the parser and the writer. They keep memory and time bounded
// on any input, and the writer refuses exactly what the parser would refuse to read back.
namespace cabir::toml::limits
{
inline constexpr std::size_t maxTextBytes = 1048576;  // input and written text
inline constexpr std::size_t maxDepth = 16;           // key parts / table nesting
inline constexpr std::size_t maxItems = 65536;        // entries and tables of a document
inline constexpr std::size_t maxKeyBytes = 256;
inline constexpr std::size_t maxStringBytes = 65536;
inline constexpr std::size_t maxElements = 65536;     // per array or array of tables
inline constexpr unsigned maxDecimals = 9;
inline constexpr unsigned long long maxMantissa = 9007199254740992ULL; // 2^53
} // namespace cabir::toml::limits
