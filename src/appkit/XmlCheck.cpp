/*
 * Checks in one forward pass, before a parser sees it, that a text keeps to a narrow subset of
 * XML, and measures its shape. Reader first validates every byte, then moves one cursor, at,
 * through an optional declaration and a single root element. An explicit stack of open elements
 * replaces recursion, so nesting cannot exhaust the call stack. Each step returns false after
 * recording the reason and the cursor's offset in the shared result, and its callers must stop at
 * once to keep that first reason. Names are held as views into the text, which must therefore
 * outlive the Reader.
 */
#include "appkit/XmlCheck.h"

#include "appkit/Utf8Sequence.h"

#include <cstring>
#include <string_view>
#include <unordered_set>

namespace vardo::appkit
{
namespace
{
constexpr const char* notUtf8 = "its text is not valid UTF-8";
constexpr const char* malformed = "it is not well-formed XML";
constexpr const char* textBetween = "it holds text between its elements, which our files never hold";
constexpr const char* foreignParts = "it holds comments, processing instructions or other XML parts our files never hold";
constexpr const char* tooDeep = "it nests its elements far deeper than any of our files";
constexpr const char* tooWide = "an element in it holds far more attributes or elements than any of our files";
constexpr const char* tooManyNames = "it uses far more names than any of our files";
constexpr const char* badReference = "it holds a character reference our files never hold";
constexpr const char* badBytes = "a block of bytes in it is damaged";
constexpr const char* tooEscaped = "it holds far more escaped characters than any of our files";

// The parser appends every run of plain text and every reference of an attribute value
// to a string that it copies and measures again each time, so a value costs about its
// length times its pieces. The whole text may cost this much (a bounded multiple of its
// size plus a fixed allowance); more would make reading quadratic.
constexpr std::uint64_t escapeAllowance = 16u * 1024u * 1024u;
// A text of 1 MiB may cost 16 Mi + 128 Mi = 144 Mi units, summed over all its attribute values.
constexpr std::uint64_t escapeWorkPerByte = 128;

// Starting value and multiplier of the 64-bit FNV hash that openTag builds from the tag names.
constexpr std::uint64_t fnvBasis = 0xcbf29ce484222325ull;
constexpr std::uint64_t fnvPrime = 0x100000001b3ull;

bool isSpace (unsigned char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Name characters the parser takes, limited to ASCII (the names we write are ASCII).
bool isNameChar (unsigned char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ':' || c == '.';
}

bool isNameStart (unsigned char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}

bool isBase64Char (unsigned char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '.';
}

bool isHexDigit (unsigned char c) noexcept
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue (unsigned char c) noexcept
{
    // Takes only characters that isHexDigit accepts. Setting bit 0x20 folds capitals to small
    // letters, so 'F' and 'f' both give 15.
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

class Reader
{
public:
    Reader (const char* text, std::size_t size)
        : begin (reinterpret_cast<const unsigned char*> (text)), at (begin), end (begin + size), size (size)
    {
    }

    // The order matters: the later steps rely on validText having seen the whole text and having
    // put the cursor back at its start. Anything but white space after the root element, a second
    // root or a comment included, is refused as malformed.
    XmlCheck run()
    {
        if (! validText())
            return result;
        skipSpace();
        if (startsWith ("<?xml") && ! declaration())
            return result;
        skipSpace();
        if (! elements())
            return result;
        skipSpace();
        if (at != end)
            return refuse (malformed);
        return result;
    }

private:
    // An open element: its name as written in the text, for matching the close tag, and the number
    // of direct children met so far.
    struct Open
    {
        const unsigned char* name;
        std::size_t length;
        std::size_t children;
    };

    const unsigned char* const begin;
    const unsigned char* at;
    const unsigned char* const end;
    const std::size_t size;
    XmlCheck result;
    Open stack[XmlCheck::maxDepth + 1] {};
    int depth = 0;
    std::unordered_set<std::string_view> names;
    std::uint64_t escapeWork = 0;

    XmlCheck refuse (const char* why)
    {
        result.problem = why;
        // The offset is wherever the cursor stands, so a check that works with its own pointer,
        // such as base64Value, reports the closing quote rather than the bad digit.
        result.offset = static_cast<std::size_t> (at - begin);
        return result;
    }

    bool fail (const char* why)
    {
        refuse (why);
        return false;
    }

    bool startsWith (const char* token) const noexcept
    {
        const auto length = std::strlen (token);
        // The length test comes first, so memcmp never reads past the end.
        return static_cast<std::size_t> (end - at) >= length && std::memcmp (at, token, length) == 0;
    }

    void skipSpace() noexcept
    {
        while (at < end && isSpace (*at))
            ++at;
    }

    // Valid UTF-8 throughout, and no control character but tab and line ends: the parser
    // decodes sequences without looking where the text ends, and a 0 would end it early.
    bool validText()
    {
        for (at = begin; at < end;)
        {
            // A 0 byte is reported as malformed, other control characters with the UTF-8 message.
            if (*at < 0x20 && ! isSpace (*at))
                return fail (*at == 0 ? malformed : notUtf8);
            const auto length = utf8SequenceLength (at, end);
            if (length == 0)
                return fail (notUtf8);
            at += length;
        }
        at = begin;
        return true;
    }

    bool declaration()
    {
        at += 5;
        // The white space test tells "<?xml " from another instruction whose name merely begins
        // that way, such as "<?xml-stylesheet". What the declaration says is skipped, not checked.
        if (at == end || ! isSpace (*at))
            return fail (foreignParts);
        for (; at + 1 < end; ++at)
            if (at[0] == '?' && at[1] == '>')
            {
                at += 2;
                return true;
            }
        return fail (malformed);
    }

    bool name (const unsigned char*& start, std::size_t& length)
    {
        start = at;
        if (at == end || ! isNameStart (*at))
            return fail (malformed);
        while (at < end && isNameChar (*at))
            ++at;
        length = static_cast<std::size_t> (at - start);
        if (length == 0)
            return fail (malformed);
        // Element and attribute names share this set. Once it is full, names already in it still
        // pass and only a new one is refused, so the set cannot grow with the text.
        if (names.size() < XmlCheck::maxNames)
            names.insert (std::string_view (reinterpret_cast<const char*> (start), length));
        else if (names.count (std::string_view (reinterpret_cast<const char*> (start), length)) == 0)
            return fail (tooManyNames);
        return true;
    }

    // A reference after its '&': the five named ones, or a decimal or hexadecimal code
    // point that is a character.
    bool reference()
    {
        // The tokens include the semicolon, so "&amp" without one does not match and is refused
        // below.
        for (const char* named : { "amp;", "lt;", "gt;", "quot;", "apos;" })
            if (startsWith (named))
            {
                at += std::strlen (named);
                return true;
            }
        if (at == end || *at != '#')
            return fail (badReference);
        ++at;
        const bool hex = at < end && *at == 'x';
        if (hex)
            ++at;
        std::uint32_t code = 0;
        int digits = 0;
        for (; at < end && (hex ? isHexDigit (*at) : (*at >= '0' && *at <= '9')); ++at)
        {
            // The digit limits keep code within 32 bits: at most 0xffffff in hexadecimal or
            // 9999999 in decimal. Leading zeros count as digits.
            if (++digits > (hex ? 6 : 7))
                return fail (badReference);
            code = code * (hex ? 16u : 10u) + static_cast<std::uint32_t> (hexValue (*at));
        }
        // Refuses a missing digit or semicolon, zero, values beyond the Unicode range and the
        // surrogate halves, which are not characters by themselves.
        if (digits == 0 || at == end || *at != ';' || code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return fail (badReference);
        ++at;
        return true;
    }

    // "<decimal byte count>.<base-64 digits>", the digits exactly as many as the count
    // needs: the reader allocates the count before it looks at a digit.
    bool base64Value (const unsigned char* value, const unsigned char* valueEnd)
    {
        const auto* p = value;
        std::uint64_t bytes = 0;
        int digits = 0;
        for (; p < valueEnd && *p >= '0' && *p <= '9'; ++p)
        {
            // Ten digits cannot overflow 64 bits. A number may not have a leading zero: "0."
            // passes, while "05." fails at its second digit because bytes is still 0.
            if (++digits > 10 || (digits > 1 && bytes == 0))
                return fail (badBytes);
            bytes = bytes * 10 + static_cast<std::uint64_t> (*p - '0');
        }
        // The count must also fit a signed 32-bit integer. An empty value fails here, having no
        // digits.
        if (digits == 0 || p == valueEnd || *p != '.' || bytes > 0x7fffffffu)
            return fail (badBytes);
        ++p;
        const auto count = static_cast<std::uint64_t> (valueEnd - p);
        // Six bits per digit, rounded up: 3 bytes need (24 + 5) / 6 = 4 digits, 1 byte needs 13 /
        // 6 = 2, and 0 bytes need none.
        if (count != (bytes * 8 + 5) / 6)
            return fail (badBytes);
        for (; p < valueEnd; ++p)
            if (! isBase64Char (*p))
                return fail (badBytes);
        return true;
    }

    bool attributeValue (bool base64)
    {
        const unsigned char quote = *at++;
        const auto* value = at;
        // Counts pieces: one to begin with, one for each unbroken run of plain text and one for
        // each reference. "a&amp;b" makes 1 + 3 = 4 pieces over 7 bytes, a cost of 28.
        std::uint64_t appends = 1;
        bool inRun = false;
        while (at < end && *at != quote)
        {
            if (*at == '<')
                return fail (malformed);
            if (*at == '&')
            {
                ++at;
                if (! reference())
                    return false;
                ++appends;
                inRun = false;
                continue;
            }
            if (! inRun)
                ++appends;
            inRun = true;
            ++at;
        }
        if (at == end)
            return fail (malformed);
        // Works on the raw text between the quotes, so a reference inside a block of bytes is
        // refused: '&' is not a base-64 digit.
        if (base64 && ! base64Value (value, at))
            return false;

        escapeWork += appends * static_cast<std::uint64_t> (at - value);
        if (escapeWork > escapeAllowance + escapeWorkPerByte * size)
            return fail (tooEscaped);
        ++at;
        return true;
    }

    // From just after an element's name to just after its '>' or "/>"; true with
    // `opens` when the element has content to follow.
    bool attributes (bool& opens)
    {
        int count = 0;
        for (;;)
        {
            // Remembers where the last name or value ended. If skipSpace did not move the cursor,
            // the next attribute touches it, as in a="1"b="2". The tests for '>' and '/' come
            // first because those may follow directly.
            const auto* before = at;
            skipSpace();
            if (at == end)
                return fail (malformed);
            if (*at == '>')
            {
                ++at;
                opens = true;
                return true;
            }
            if (*at == '/')
            {
                if (at + 1 == end || at[1] != '>')
                    return fail (malformed);
                at += 2;
                opens = false;
                return true;
            }
            if (at == before)
                return fail (malformed); // attributes are set apart by white space
            const unsigned char* attributeName = nullptr;
            std::size_t length = 0;
            if (! name (attributeName, length))
                return false;
            // Exactly maxAttributes are allowed; the next one is refused.
            if (++count > XmlCheck::maxAttributes)
                return fail (tooWide);
            skipSpace();
            if (at == end || *at != '=')
                return fail (malformed);
            ++at;
            skipSpace();
            if (at == end || (*at != '"' && *at != '\''))
                return fail (malformed);
            const bool base64 = length >= 7 && std::memcmp (attributeName, "base64:", 7) == 0;
            if (base64 && length == 7)
                return fail (badBytes); // a block of bytes needs a name

            if (! attributeValue (base64))
                return false;
            ++result.shape.attributes;
        }
    }

    // From the '<' of an open tag.
    bool openTag()
    {
        ++at;
        const unsigned char* tag = nullptr;
        std::size_t length = 0;
        // Only picks the message: "<!" and "<?" are reported as foreign parts, other wrong
        // characters as malformed. name() then applies the stricter rule for a first character.
        if (at == end || ! isNameChar (*at))
            return fail (at < end && (*at == '!' || *at == '?') ? foreignParts : malformed);
        if (! name (tag, length))
            return false;
        // Counts this element with its parent, the top of the stack. The root has none, hence the
        // test of depth.
        if (depth > 0 && ++stack[depth - 1].children > XmlCheck::maxChildren)
            return fail (tooWide);
        // Comes before the push, so depth never exceeds maxDepth. A self-closing element at that
        // level is refused as well.
        if (depth == XmlCheck::maxDepth)
            return fail (tooDeep);

        ++result.shape.elements;
        for (std::size_t i = 0; i < length; ++i)
            result.shape.tagHash = (result.shape.tagHash ^ tag[i]) * fnvPrime;
        // Ends each name with a byte that no ASCII name contains, so the tags "ab", "c" hash
        // differently from "a", "bc". Only names in document order enter the hash: <a><b/><c/></a>
        // and <a><b><c/></b></a> share one and differ in deepest, 2 against 3.
        result.shape.tagHash = (result.shape.tagHash ^ 0xffu) * fnvPrime;

        bool opens = false;
        if (! attributes (opens))
            return false;
        if (opens)
        {
            stack[depth++] = { tag, length, 0 };
            // A self-closing element is never pushed, so its level is counted as depth + 1 below;
            // a lone <a/> gives a deepest of 1.
            if (depth > result.shape.deepest)
                result.shape.deepest = depth;
        }
        else if (depth + 1 > result.shape.deepest)
            result.shape.deepest = depth + 1;
        return true;
    }

    // From the '<' of a close tag; its name must be the innermost open one's.
    bool closeTag()
    {
        // elements() calls this only with depth above 0 and after seeing "</", so the stack has a
        // top and two bytes can be skipped.
        at += 2;
        const auto& open = stack[depth - 1];
        if (static_cast<std::size_t> (end - at) < open.length || std::memcmp (at, open.name, open.length) != 0)
            return fail (malformed);
        at += open.length;
        // Without this test "</ab>" would close an element named "a", as only the length of the
        // open name was compared.
        if (at < end && isNameChar (*at))
            return fail (malformed);
        skipSpace();
        if (at == end || *at != '>')
            return fail (malformed);
        ++at;
        --depth;
        return true;
    }

    // The root element and everything in it, without recursion.
    bool elements()
    {
        result.shape.tagHash = fnvBasis;
        if (at == end || *at != '<')
            return fail (malformed);
        if (! openTag())
            return false;
        // A self-closing root leaves depth at 0, so the loop does not run. Otherwise it ends when
        // the root's close tag brings depth back to 0, leaving the cursor just after it for run().
        while (depth > 0)
        {
            if (at == end)
                return fail (malformed);
            if (*at == '<')
            {
                if (at + 1 < end && at[1] == '/')
                {
                    if (! closeTag())
                        return false;
                }
                else if (! openTag())
                    return false;
            }
            else if (isSpace (*at))
                ++at;
            else
                return fail (textBetween); // a value tree has no place for text
        }
        return true;
    }
};
} // namespace

XmlCheck XmlCheck::of (const char* text, std::size_t size)
{
    // A null text is treated as empty, whatever its size, and is then refused as malformed because
    // no root element is found.
    if (text == nullptr)
        size = 0;
    return Reader (text, size).run();
}
} // namespace vardo::appkit
