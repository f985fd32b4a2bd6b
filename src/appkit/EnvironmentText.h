#pragma once

#include <cstddef>
#include <string>

// The one way our code reads the environment. JUCE's string code copies a value that is not
// UTF-8 with a wrong length (a single 0xA0 byte is enough), so a value reaches no other code
// before it has been checked as text here.
namespace vardo::appkit
{
// No path or switch of ours is longer (a path is at most 4096 bytes on Linux).
constexpr std::size_t longestEnvironmentValue = 4096;

// True for text we can use: valid UTF-8 of at most longestEnvironmentValue bytes.
bool isUsableText (const char* value) noexcept;

// The variable's value when it is set and usable text, else empty, as if it were unset. A
// value refused for what it holds is said once per variable, in one plain line on the
// standard error. Any thread.
std::string environmentText (const char* name);

// Says the line on the standard error, once per process for each distinct line. Any thread.
void sayOnce (const std::string& line);
} // namespace vardo::appkit
