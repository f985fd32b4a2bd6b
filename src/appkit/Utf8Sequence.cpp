/*
 * Decodes one UTF-8 sequence from its lead byte, folds in the continuation bytes and judges the
 * finished code point; each failure gives 0.
 */
#include "appkit/Utf8Sequence.h"

namespace vardo::appkit
{
std::size_t utf8SequenceLength (const unsigned char* at, const unsigned char* end) noexcept
{
    if (at >= end)
        return 0;
    const unsigned char lead = *at;
    if (lead < 0x80)
        return 1;

    std::size_t length = 0;
    unsigned lowest = 0;
    unsigned code = 0;
    if ((lead & 0xe0) == 0xc0)
        length = 2, lowest = 0x80, code = lead & 0x1fu;
    else if ((lead & 0xf0) == 0xe0)
        length = 3, lowest = 0x800, code = lead & 0x0fu;
    else if ((lead & 0xf8) == 0xf0)
        length = 4, lowest = 0x10000, code = lead & 0x07u;
    else
        return 0;

    // Compares the remaining count before any continuation byte is read: E2 82 with two bytes left
    // gives 2 < 3, hence 0.
    if (static_cast<std::size_t> (end - at) < length)
        return 0;
    for (std::size_t k = 1; k < length; ++k)
    {
        if ((at[k] & 0xc0) != 0x80)
            return 0;
        code = (code << 6) | (at[k] & 0x3fu);
    }
    if (code < lowest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return 0;
    return length;
}
} // namespace vardo::appkit
