/*
 * Orders strings the way people expect, with digit runs compared as numbers and white space runs
 * treated as one. Two cursors step through the strings together, one decoded character at a time,
 * and the first difference decides. A result of 0 does not mean identical bytes: leading white
 * space and the length of inner space runs are ignored, and so is case on request. Classification
 * and case folding use the C library's wide-character functions, so they follow the current C
 * locale.
 */
#include "cabinet/NaturalOrder.h"

#include <cstddef>
#include <cwctype>

namespace cabir
{
namespace
{
// A read position in a UTF-8 string. A byte that does not start a well-formed sequence is
// taken as a character of its own, so any byte string has a defined order.
class Cursor
{
public:
    Cursor (const std::string& s, std::size_t at = 0) : text (&s), pos (at) {}

    char32_t peek() const
    {
        std::size_t length = 0;
        return decode (length);
    }

    char32_t next()
    {
        std::size_t length = 0;
        const char32_t c = decode (length);
        pos += length;
        return c;
    }

    bool atEnd() const { return pos >= text->size(); }
    bool atSpace() const { return std::iswspace (static_cast<wint_t> (peek())) != 0; }
    bool atDigit() const { return isDigit (peek()); }

    void skipSpace()
    {
        while (! atEnd() && atSpace())
            next();
    }

    static bool isDigit (char32_t c) { return c >= U'0' && c <= U'9'; }

private:
    char32_t decode (std::size_t& length) const
    {
        length = 0;
        // The end reads as 0 with length 0, so next() can be called there repeatedly without
        // moving.
        if (atEnd())
            return 0;
        const auto byteAt = [this] (std::size_t i) { return static_cast<unsigned char> ((*text)[pos + i]); };
        const unsigned char lead = byteAt (0);
        length = 1;
        const std::size_t more = lead >= 0xF0 && lead <= 0xF4 ? 3 : lead >= 0xE0 && lead <= 0xEF ? 2
                               : lead >= 0xC2 && lead <= 0xDF ? 1 : 0;
        // A stray or cut-off lead byte is returned alone with length 1, so the cursor still
        // advances and cannot read past the end.
        if (more == 0 || pos + more >= text->size())
            return lead;
        // The mask keeps the lead byte's payload, 5, 4 or 3 bits for 1, 2 or 3 following bytes: C3
        // A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
        char32_t c = lead & (0x3Fu >> more);
        for (std::size_t i = 1; i <= more; ++i)
        {
            const unsigned char b = byteAt (i);
            if ((b & 0xC0) != 0x80)
                return lead;
            c = (c << 6) | (b & 0x3Fu);
        }
        length = more + 1;
        return c;
    }

    const std::string* text;
    std::size_t pos;
};

// Two digit runs without leading zeros: the longer run is the larger number; at equal
// length the first differing digit decides.
int compareByValue (Cursor a, Cursor b)
{
    // The bias remembers the first difference but counts only if both runs end together. For 99
    // and 100 it becomes 1, then the first run ends and -1 is returned.
    for (int bias = 0;;)
    {
        const char32_t c1 = a.next(), c2 = b.next();
        const bool d1 = Cursor::isDigit (c1), d2 = Cursor::isDigit (c2);
        if (! d1 && ! d2)
            return bias;
        if (! d1)
            return -1;
        if (! d2)
            return 1;
        if (c1 != c2 && bias == 0)
            bias = c1 < c2 ? -1 : 1;
    }
}

// Digit runs with a leading zero compare as fractions: digit by digit from the left.
int compareAsFraction (Cursor a, Cursor b)
{
    for (;;)
    {
        const char32_t c1 = a.next(), c2 = b.next();
        const bool d1 = Cursor::isDigit (c1), d2 = Cursor::isDigit (c2);
        if (! d1 && ! d2)
            return 0;
        if (! d1)
            return -1;
        if (! d2)
            return 1;
        if (c1 != c2)
            return c1 < c2 ? -1 : 1;
    }
}

bool isLetterOrDigit (char32_t c)
{
    return std::iswalnum (static_cast<wint_t> (c)) != 0;
}
} // namespace

int compareNatural (const std::string& first, const std::string& second, bool caseSensitive)
{
    Cursor a (first), b (second);
    for (bool firstLoop = true;; firstLoop = false)
    {
        const bool space1 = a.atSpace(), space2 = b.atSpace();
        // Past the start, a space on one side only decides: a string that has ended goes first,
        // otherwise the one with the space does, so "a b" comes before "ab".
        if (! firstLoop && space1 != space2)
        {
            if (a.atEnd())
                return -1;
            if (b.atEnd())
                return 1;
            return space2 ? 1 : -1;
        }
        if (space1)
            a.skipSpace();
        if (space2)
            b.skipSpace();

        if (a.atDigit() && b.atDigit())
        {
            // The cursors are passed by copy and stay at the start of the runs. A result of 0
            // means the runs are identical, so they can be read again below as plain characters.
            const int result = (a.peek() == U'0' || b.peek() == U'0') ? compareAsFraction (a, b) : compareByValue (a, b);
            if (result != 0)
                return result;
        }

        char32_t c1 = a.next(), c2 = b.next();
        if (c1 != c2 && ! caseSensitive)
        {
            c1 = static_cast<char32_t> (std::towupper (static_cast<wint_t> (c1)));
            c2 = static_cast<char32_t> (std::towupper (static_cast<wint_t> (c2)));
        }
        if (c1 == c2)
        {
            if (c1 == 0)
                return 0;
            continue;
        }
        // Punctuation sorts before letters and digits. The end marker 0 is not alphanumeric
        // either, so a prefix comes before its longer form.
        const bool alnum1 = isLetterOrDigit (c1), alnum2 = isLetterOrDigit (c2);
        if (alnum2 && ! alnum1)
            return -1;
        if (alnum1 && ! alnum2)
            return 1;
        return c1 < c2 ? -1 : 1;
    }
}
} // namespace cabir
