/*
 * Strips whitespace from both ends of a text and reads the rest as a whole number, writing to the
 * caller's variable only after each character has proved to be a digit.
 */
#include "ValueText.h"

namespace vardo::rigplayer
{
namespace
{
bool isSpace (char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string trimmed (const std::string& text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isSpace (text[first]))
        ++first;
    while (last > first && isSpace (text[last - 1]))
        --last;
    return text.substr (first, last - first);
}
} // namespace

bool numericValueText (const std::string& text, int& number)
{
    const std::string digits = trimmed (text);
    // Six digits reach 999999 at most, so the sum below cannot overflow an int.
    if (digits.empty() || digits.size() > 6)
        return false;
    int value = 0;
    for (const char c : digits)
    {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    number = value;
    return true;
}
} // namespace vardo::rigplayer
