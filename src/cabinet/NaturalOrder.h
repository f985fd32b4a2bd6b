#pragma once

#include <string>

namespace cabir
{
// Compares two UTF-8 names the way file lists are shown: runs of digits compare by value
// (so "a 9" comes before "a 10"), white space runs count as one, letters and digits sort
// after other characters, and letter case is ignored unless asked for. Gives a negative
// number, zero or a positive number, like strcmp.
int compareNatural (const std::string& a, const std::string& b, bool caseSensitive);
} // namespace cabir
