/*
 * Builds tables of broken or oversized XML, JSON and SVG texts, each with a label that says what
 * is wrong with it. Every call makes its table afresh and hands it to the caller, so the large
 * texts exist only while a test holds them. The entries are otherwise mostly ordinary, so that a
 * refusal points to the fault in the label.
 */
#pragma once

// The reproducers of the XML, JSON and SVG readers' faults, shared by the tests of every
// input that reaches those readers (host states, presets, properties and settings files, the
// release service's answer, the amps' marks). The large ones are generated, never stored.
#include <string>
#include <vector>

namespace hostile
{
struct Text
{
    // Points to a string literal, so it needs no freeing and stays valid after the table is gone.
    const char* what;
    // Raw bytes, not necessarily valid UTF-8: some entries hold 0xff on purpose.
    std::string bytes;
};

inline std::string repeated (const std::string& piece, std::size_t times)
{
    std::string text;
    // Reserves the full length at once: 200,000 times "<a>" is a single block of 600,000 bytes,
    // not a series of growing copies.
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
    // The 500,000 levels are balanced and so valid JSON; only their depth is at fault, while the
    // 204,800 open brackets are never closed. The huge integer has 30 digits where a signed 64-bit
    // one holds at most 19. The doubled backslash puts the escape itself into the text, a high
    // surrogate with no low one after it.
    return {
        { "200 KB of open brackets", std::string (200 * 1024, '[') },
        { "500,000 levels", repeated ("[", 500000) + repeated ("]", 500000) },
        { "a huge integer", "{\"hum_up_to\": 123456789012345678901234567890}" },
        { "invalid UTF-8", "{\"hum_mains\": \"6\xff\"}" },
        { "an unpaired surrogate", "{\"hum_mains\": \"\\ud800\"}" },
    };
}
// SVG marks, each refused by the checked SVG reader before JUCE's SVG builder sees it: the
// builder recursed, looped, crashed or overflowed its integer rectangles on each.
inline std::vector<Text> marks()
{
    // The usual root for the marks, with a 100 by 100 view box. Entries whose fault lies in the
    // root's own size or view box write their own.
    const std::string head = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" viewBox=\"0 0 100 100\">";
    const std::string tail = "</svg>";
    // A plain shape well inside the view box, so that it is never itself the reason for a refusal.
    const std::string square = "<rect x=\"10\" y=\"10\" width=\"80\" height=\"80\"/>";
    // Each part is harmless and the text is only about 42 KB; the cost lies in the product, 700
    // shapes each clipped by 300 rectangles, or 210,000 pairs.
    std::string clipped = head + "<defs><clipPath id=\"c\">" + repeated ("<rect width=\"1\" height=\"1\"/>", 300) + "</clipPath></defs>";
    clipped += repeated ("<rect clip-path=\"url(#c)\" width=\"9\" height=\"9\"/>", 700) + tail;
    // Several entries come close to a limit from different sides. 3e9 is just above the largest
    // 32-bit integer, 2,147,483,647. Six scales of 100 are modest one by one but multiply to 1e12,
    // so a limit on single factors would miss them. The 9,000 nested elements take only 63,000
    // bytes, so a limit on size alone would not stop their depth. A dash pattern of "0 0" advances
    // by nothing, so a loop that walks the line dash by dash would never reach its end.
    return {
        { "5,000 nested groups", head + repeated ("<g>", 5000) + square + repeated ("</g>", 5000) + tail },
        { "100,000 nested elements", head + repeated ("<x>", 100000) + repeated ("</x>", 100000) + tail },
        { "9,000 nested elements within the size of a mark", head + repeated ("<x>", 9000) + repeated ("</x>", 9000) + tail },
        { "a radius of 1e30", head + "<circle cx=\"50\" cy=\"50\" r=\"1e30\"/>" + tail },
        { "a width of 3e9", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"3e9\" height=\"100\">" + square + tail },
        { "a corner at -3e9", head + "<rect x=\"-3e9\" y=\"0\" width=\"10\" height=\"10\"/>" + tail },
        { "a gradient radius of 1e30",
          head + "<defs><radialGradient id=\"g\" r=\"1e30\"><stop offset=\"0\" stop-color=\"#fff\"/></radialGradient></defs>"
              + "<rect width=\"50\" height=\"50\" fill=\"url(#g)\"/>" + tail },
        { "a scale of 1e30", head + "<g transform=\"scale(1e30)\">" + square + "</g>" + tail },
        { "six nested scales of 100", head + repeated ("<g transform=\"scale(100)\">", 6) + square + repeated ("</g>", 6) + tail },
        { "a skew of 90 degrees", head + "<g transform=\"skewX(90)\">" + square + "</g>" + tail },
        { "a view box of 1e-30",
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" viewBox=\"0 0 1e-30 1e-30\" "
          "preserveAspectRatio=\"xMidYMid meet\">" + square + tail },
        { "a stroke of 1e30 in a style", head + "<rect width=\"9\" height=\"9\" stroke=\"red\" style=\"stroke-width:1e30\"/>" + tail },
        { "a stroke width read past another property",
          head + "<g style=\"stroke-width;fill:1e30\"><rect width=\"9\" height=\"9\" stroke=\"red\"/></g>" + tail },
        { "a dash of nothing along a long line",
          head + "<path d=\"M0 0 L100000 0\" stroke=\"red\" stroke-dasharray=\"0 0\"/>" + tail },
        { "a use of itself", head + "<use id=\"u\" xlink:href=\"#u\"/>" + tail },
        { "an image of a device", head + "<image xlink:href=\"/dev/zero\" width=\"10\" height=\"10\"/>" + tail },
        { "an embedded picture",
          head + "<image xlink:href=\"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAAB\" width=\"3e9\" height=\"10\"/>" + tail },
        { "a clip path that clips itself",
          head + "<defs><clipPath id=\"c\"><g><rect width=\"9\" height=\"9\" clip-path=\"url(#c)\"/></g></clipPath></defs>"
              + "<rect width=\"9\" height=\"9\" clip-path=\"url(#c)\"/>" + tail },
        { "a clip path of 300 parts clipping 700 parts", clipped },
        { "a style sheet", head + "<style/>" + square + tail },
        { "a text", head + "<text x=\"0\" y=\"10\">mark</text>" + tail },
        { "a document type", "<!DOCTYPE svg>" + head + square + tail },
        { "an attribute that is not UTF-8", head + "<rect id=\"\xff\" width=\"9\" height=\"9\"/>" + tail },
        { "a root that is no drawing", "<g>" + square + "</g>" },
        { "an element named in the wrong case", head + "<Defs id=\"c\"/><rect clip-path=\"url(#c)\" width=\"9\" height=\"9\"/>" + tail },
        { "an unclosed comment", head + "<!-- " + square + tail },
        { "100 KB of path", head + "<path d=\"M0 0" + repeated (" L1 1", 20000) + "\"/>" + tail },
    };
}
} // namespace hostile
