#include "cabinet/TomlUtf8.h"

namespace cabir::toml
{
namespace
{
bool isContinuation (unsigned char byte) noexcept
{
    return byte >= 0x80 && byte <= 0xBF;
}
} // namespace

std::size_t utf8SequenceLength (const unsigned char* bytes, std::size_t available) noexcept
{
    if (available == 0)
        return 0;
    const unsigned char lead = bytes[0];
    if (lead < 0x80)
        return 1;

    std::size_t length = 0;
    unsigned char low = 0x80; // allowed range of the first continuation byte
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // overlong below U+0800
        else if (lead == 0xED)
            high = 0x9F; // surrogates
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        if (lead == 0xF0)
            low = 0x90; // overlong below U+10000
        else if (lead == 0xF4)
            high = 0x8F; // above U+10FFFF
    }
    else
        return 0;

    if (available < length || bytes[1] < low || bytes[1] > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (! isContinuation (bytes[i]))
            return 0;
    return length;
}

bool isWellFormedUtf8 (std::string_view text) noexcept
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text.data());
    std::size_t i = 0;
    while (i < text.size())
    {
        const auto length = utf8SequenceLength (bytes + i, text.size() - i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

void appendUtf8 (std::string& out, std::uint32_t codePoint)
{
    if (codePoint < 0x80)
        out += static_cast<char> (codePoint);
    else if (codePoint < 0x800)
    {
        out += static_cast<char> (0xC0 | (codePoint >> 6));
        out += static_cast<char> (0x80 | (codePoint & 0x3F));
    }
    else if (codePoint < 0x10000)
    {
        out += static_cast<char> (0xE0 | (codePoint >> 12));
        out += static_cast<char> (0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char> (0x80 | (codePoint & 0x3F));
    }
    else
    {
        out += static_cast<char> (0xF0 | (codePoint >> 18));
        out += static_cast<char> (0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char> (0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char> (0x80 | (codePoint & 0x3F));
    }
}
} // namespace cabir::toml
