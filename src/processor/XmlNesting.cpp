#include "processor/XmlNesting.h"

#include <algorithm>
#include <cstring>

namespace tonewell
{
namespace
{
// Reads a text that ends at `end` or at its first 0 byte.
struct Cursor
{
    const char* at;
    const char* end;

    bool done() const noexcept { return at >= end || *at == 0; }

    bool startsWith (const char* token) const noexcept
    {
        const auto length = std::strlen (token);
        return static_cast<std::size_t> (end - at) >= length && std::memcmp (at, token, length) == 0;
    }

    // Moves past the next `token`; false (and at the end) when there is none.
    bool skipPast (const char* token) noexcept
    {
        const auto length = std::strlen (token);
        for (; ! done(); ++at)
            if (startsWith (token))
            {
                at += length;
                return true;
            }
        at = end;
        return false;
    }
};

enum class TagEnd
{
    opens,
    closesItself,
    unfinished
};

// From just after the '<' of an opening tag to just after its end.
TagEnd passOpeningTag (Cursor& c) noexcept
{
    while (! c.done())
    {
        const char ch = *c.at;
        if (ch == '"' || ch == '\'')
        {
            ++c.at;
            const char quote[] = { ch, 0 };
            if (! c.skipPast (quote))
                return TagEnd::unfinished;
            continue;
        }
        if (c.startsWith ("/>"))
        {
            c.at += 2;
            return TagEnd::closesItself;
        }
        if (ch == '>')
        {
            ++c.at;
            return TagEnd::opens;
        }
        if (ch == '<' && ! c.startsWith ("<!--") && ! c.startsWith ("<?"))
            return TagEnd::opens; // the parser stops here; counting the tag keeps the bound safe
        if (c.startsWith ("<!--"))
        {
            c.skipPast ("-->");
            continue;
        }
        if (c.startsWith ("<?"))
        {
            c.skipPast ("?>");
            continue;
        }
        ++c.at;
    }
    return TagEnd::unfinished;
}
} // namespace

bool xmlNestsWithin (const char* text, std::size_t size, int limit) noexcept
{
    if (text == nullptr)
        return true;

    Cursor c { text, text + size };
    int depth = 0;
    while (! c.done())
    {
        if (*c.at != '<')
        {
            ++c.at;
            continue;
        }
        if (c.startsWith ("<!--"))
            c.skipPast ("-->");
        else if (c.startsWith ("<?"))
            c.skipPast ("?>");
        else if (c.startsWith ("<![CDATA["))
            c.skipPast ("]]>");
        else if (c.startsWith ("<!"))
            return false;
        else if (c.startsWith ("</"))
        {
            depth = std::max (0, depth - 1);
            c.skipPast (">");
        }
        else
        {
            ++c.at;
            const auto end = passOpeningTag (c);
            if (end == TagEnd::opens && ++depth > limit)
                return false;
            if (end == TagEnd::unfinished)
                return true; // the parser runs out of text inside this tag
        }
    }
    return true;
}
} // namespace tonewell
