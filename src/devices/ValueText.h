#pragma once

#include <string>

namespace vardo::rigplayer
{
// A control or section value counts as a number only when, trimmed, it is 1 to 6
// decimal digits; anything else (signs, points, longer runs) is a plain label.
bool numericValueText (const std::string& text, int& number);
} // namespace vardo::rigplayer
