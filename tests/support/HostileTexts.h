#pragma once

// The reproducers of the XML and JSON readers' faults, shared by the tests of every input
// that reaches those readers (host states, presets, properties and settings files, the
// release service's answer). The large ones are generated, never stored.
#include <string>
#include <vector>

namespace hostile
{
struct Text
{
    const char* what;
    std::string bytes;
};

inline std::string repeated (const std::string& piece, std::size_t times)
{
    std::string text;
    text.reserve (piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Whole XML documents whose root is a parameter state, each refused by the check.
inline std::vector<Text> xmlStates()
{
    return {
        { "an instruction followed by text", "<state><?" "?>[</state>" },
        { "the bare instruction reproducer", "<b><?" "?>[" },
        { "an odd quote before deep nesting",
          "<state><PARAM id=\"x=\"1.0\"/>" + repeated ("<a>", 200000) + "</state>" },
        { "invalid UTF-8 in a comment", "<state><!-- \xff --><PARAM id=\"in_trim\" value=\"2\"/></state>" },
        { "invalid UTF-8 in an instruction", "<state><?x \xff?><PARAM id=\"in_trim\" value=\"2\"/></state>" },
        { "invalid UTF-8 in a reference", "<state>&\xff;<PARAM id=\"in_trim\" value=\"2\"/></state>" },
        { "invalid UTF-8 in a quoted value", "<state a=\"\xff\xfe\"><PARAM id=\"in_trim\" value=\"2\"/></state>" },
        { "a block of bytes of size -1",
          "<state><PARAM id=\"in_trim\" value=\"2\"/><EmbeddedIRs><IR base64:data=\"-1.AAAA\"/></EmbeddedIRs></state>" },
        { "a block of bytes of two billion bytes",
          "<state><PARAM id=\"in_trim\" value=\"2\"/><EmbeddedIRs><IR base64:data=\"2000000000.AAAA\"/></EmbeddedIRs></state>" },
        { "300,000 references in one value",
          "<state junk=\"" + repeated ("&amp;", 300000) + "\"><PARAM id=\"in_trim\" value=\"2\"/></state>" },
    };
}

// JSON texts refused by the check.
inline std::vector<Text> json()
{
    return {
        { "200 KB of open brackets", std::string (200 * 1024, '[') },
        { "500,000 levels", repeated ("[", 500000) + repeated ("]", 500000) },
        { "a huge integer", "{\"hum_up_to\": 123456789012345678901234567890}" },
        { "invalid UTF-8", "{\"hum_mains\": \"6\xff\"}" },
        { "an unpaired surrogate", "{\"hum_mains\": \"\\ud800\"}" },
    };
}
} // namespace hostile
