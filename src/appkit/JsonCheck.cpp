#include "appkit/JsonCheck.h"

#include "appkit/Utf8Sequence.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace vardo::appkit
{
namespace
{
constexpr const char* notUtf8 = "its text is not valid UTF-8";
constexpr const char* malformed = "it is not well-formed JSON";
constexpr const char* tooDeep = "it nests its values far deeper than any of our files";
constexpr const char* tooWide = "an object in it holds far more members than any of our files";
constexpr const char* tooManyNames = "it uses far more names than any of our files";
constexpr const char* tooLong = "it holds a number too long to read";

bool isSpace (unsigned char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit (unsigned char c) noexcept { return c >= '0' && c <= '9'; }

int hexValue (unsigned char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')
        return (c | 0x20) - 'a' + 10;
    return -1;
}

class Reader
{
public:
    Reader (const char* text, std::size_t size)
        : begin (reinterpret_cast<const unsigned char*> (text)), at (begin), end (begin + size)
    {
    }

    JsonCheck run()
    {
        skipSpace();
        if (at == end || (*at != '{' && *at != '['))
            return refuse (malformed);
        if (! values())
            return result;
        skipSpace();
        if (at != end)
            return refuse (malformed);
        return result;
    }

private:
    struct Open
    {
        bool object;
        std::size_t members;
    };

    const unsigned char* const begin;
    const unsigned char* at;
    const unsigned char* const end;
    JsonCheck result;
    Open stack[JsonCheck::maxDepth] {};
    int depth = 0;
    std::unordered_set<std::string> names;
    std::vector<std::unordered_set<std::string>> membersOf = std::vector<std::unordered_set<std::string>> (JsonCheck::maxDepth);

    JsonCheck refuse (const char* why)
    {
        result.problem = why;
        result.offset = static_cast<std::size_t> (at - begin);
        return result;
    }

    bool fail (const char* why)
    {
        refuse (why);
        return false;
    }

    void skipSpace() noexcept
    {
        while (at < end && isSpace (*at))
            ++at;
    }

    bool literal (const char* word)
    {
        const auto length = std::strlen (word);
        if (static_cast<std::size_t> (end - at) < length || std::memcmp (at, word, length) != 0)
            return fail (malformed);
        at += length;
        return true;
    }

    // Four hex digits after "\u".
    bool escapedUnit (std::uint32_t& unit)
    {
        if (end - at < 4)
            return fail (malformed);
        unit = 0;
        for (int i = 0; i < 4; ++i)
        {
            const int digit = hexValue (*at++);
            if (digit < 0)
                return fail (malformed);
            unit = unit * 16 + static_cast<std::uint32_t> (digit);
        }
        return true;
    }

    // A code unit as the parser stores it: each "\u" unit on its own, in UTF-8 form.
    static void appendUnit (std::string& text, std::uint32_t unit)
    {
        if (unit < 0x80)
            text += static_cast<char> (unit);
        else if (unit < 0x800)
            text += static_cast<char> (0xc0 | (unit >> 6)), text += static_cast<char> (0x80 | (unit & 0x3f));
        else
            text += static_cast<char> (0xe0 | (unit >> 12)), text += static_cast<char> (0x80 | ((unit >> 6) & 0x3f)),
                text += static_cast<char> (0x80 | (unit & 0x3f));
    }

    static char unescaped (unsigned char kind)
    {
        switch (kind)
        {
            case 'a': return '\a';
            case 'b': return '\b';
            case 'f': return '\f';
            case 'n': return '\n';
            case 'r': return '\r';
            case 't': return '\t';
            default: return static_cast<char> (kind);
        }
    }

    // From the opening quote to just after the closing one; `text` gets the characters as
    // the parser decodes them, when asked for (member names).
    bool string (std::string* text)
    {
        ++at;
        while (at < end && *at != '"')
        {
            if (*at < 0x20)
                return fail (malformed);
            if (*at != '\\')
            {
                const auto length = utf8SequenceLength (at, end);
                if (length == 0)
                    return fail (notUtf8);
                if (text != nullptr)
                    text->append (reinterpret_cast<const char*> (at), length);
                at += length;
                continue;
            }
            if (++at == end)
                return fail (malformed);
            const unsigned char kind = *at++;
            if (std::strchr ("\"\\/abfnrt", kind) != nullptr && kind != 0)
            {
                if (text != nullptr)
                    *text += unescaped (kind);
                continue;
            }
            if (kind != 'u')
                return fail (malformed);
            std::uint32_t unit = 0;
            if (! escapedUnit (unit))
                return false;
            if (unit == 0 || (unit >= 0xdc00 && unit <= 0xdfff))
                return fail (malformed);
            if (unit >= 0xd800 && unit <= 0xdbff)
            {
                std::uint32_t low = 0;
                if (end - at < 2 || at[0] != '\\' || at[1] != 'u')
                    return fail (malformed);
                at += 2;
                if (! escapedUnit (low))
                    return false;
                if (low < 0xdc00 || low > 0xdfff)
                    return fail (malformed);
                if (text != nullptr)
                    appendUnit (*text, unit), appendUnit (*text, low);
                continue;
            }
            if (text != nullptr)
                appendUnit (*text, unit);
        }
        if (at == end)
            return fail (malformed);
        ++at;
        return true;
    }

    bool number()
    {
        if (*at == '-')
            ++at;
        if (at == end || ! isDigit (*at))
            return fail (malformed);
        int digits = 0;
        if (*at == '0')
            ++at, digits = 1;
        else
            while (at < end && isDigit (*at))
                if (++digits, ++at; digits > JsonCheck::maxIntegerDigits)
                    return fail (tooLong);
        if (at < end && *at == '.')
        {
            ++at;
            if (at == end || ! isDigit (*at))
                return fail (malformed);
            for (int fraction = 0; at < end && isDigit (*at); ++at)
                if (++fraction > 64)
                    return fail (tooLong);
        }
        if (at < end && (*at == 'e' || *at == 'E'))
        {
            ++at;
            if (at < end && (*at == '+' || *at == '-'))
                ++at;
            if (at == end || ! isDigit (*at))
                return fail (malformed);
            for (int exponent = 0; at < end && isDigit (*at); ++at)
                if (++exponent > 4)
                    return fail (tooLong);
        }
        return true;
    }

    // A member name and its colon, inside an object.
    bool memberName()
    {
        skipSpace();
        if (at == end || *at != '"')
            return fail (malformed);
        if (++stack[depth - 1].members > JsonCheck::maxMembers)
            return fail (tooWide);
        std::string text;
        if (! string (&text))
            return false;
        if (text.empty())
            return fail (malformed); // the parser takes names as identifiers, never empty
        // The parser keeps the last of two equal names; our files never repeat one.
        if (! membersOf[static_cast<std::size_t> (depth - 1)].insert (text).second)
            return fail (malformed);
        if (names.size() >= JsonCheck::maxNames && names.count (text) == 0)
            return fail (tooManyNames);
        names.insert (std::move (text));
        skipSpace();
        if (at == end || *at != ':')
            return fail (malformed);
        ++at;
        return true;
    }

    bool open (bool object)
    {
        if (depth == JsonCheck::maxDepth)
            return fail (tooDeep);
        ++at;
        membersOf[static_cast<std::size_t> (depth)].clear();
        stack[depth++] = { object, 0 };
        if (depth > result.shape.deepest)
            result.shape.deepest = depth;
        return true;
    }

    // One value and everything in it, then what follows up to the end of the outermost
    // container; without recursion.
    bool values()
    {
        bool needValue = true;
        for (;;)
        {
            skipSpace();
            if (at == end)
                return fail (malformed);
            if (needValue)
            {
                ++result.shape.values;
                const unsigned char c = *at;
                if (c == '{' || c == '[')
                {
                    if (! open (c == '{'))
                        return false;
                    skipSpace();
                    if (at < end && *at == (c == '{' ? '}' : ']'))
                    {
                        ++at;
                        --depth;
                        needValue = false;
                        if (depth == 0)
                            return true;
                        continue;
                    }
                    if (c == '{' && ! memberName())
                        return false;
                    continue;
                }
                bool read = false;
                if (c == '"')
                    read = string (nullptr);
                else if (c == '-' || isDigit (c))
                    read = number();
                else if (c == 't')
                    read = literal ("true");
                else if (c == 'f')
                    read = literal ("false");
                else if (c == 'n')
                    read = literal ("null");
                else
                    return fail (malformed);
                if (! read)
                    return false;
                needValue = false;
                continue;
            }

            auto& inner = stack[depth - 1];
            if (*at == ',')
            {
                ++at;
                if (inner.object && ! memberName())
                    return false;
                needValue = true;
                continue;
            }
            if (*at != (inner.object ? '}' : ']'))
                return fail (malformed);
            ++at;
            if (--depth == 0)
                return true;
        }
    }
};
} // namespace

JsonCheck JsonCheck::of (const char* text, std::size_t size)
{
    if (text == nullptr)
        size = 0;
    return Reader (text, size).run();
}
} // namespace vardo::appkit
