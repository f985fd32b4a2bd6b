// The checked SVG reader in front of JUCE's SVG builder: marks as they are drawn come out as
// JUCE builds them, every reproducer of the builder's faults is refused in words, and the
// limits themselves pass.
#include "CheckoutPaths.h"
#include "HostileTexts.h"

#include "appkit/CheckedSvg.h"

#include <gtest/gtest.h>

#include <cmath>

using vardo::appkit::CheckedSvg;

namespace
{
// Hands over the bytes with their length, so the reader doesn't depend on a closing zero.
CheckedSvg checkedSvg (const std::string& text)
{
    return CheckedSvg::fromText (text.data(), text.size());
}

// The root it adds counts as one element and one level, which the limit tests have to allow for.
// Giving attributes replaces the default viewBox, so a caller that still wants one repeats it.
std::string svg (const std::string& body, const std::string& attributes = "viewBox=\"0 0 100 100\"")
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + attributes + ">" + body + "</svg>";
}

// Reads the mark from the source tree, so the test needs the checkout at hand; a missing file
// gives an empty text, which then fails as a mark.
std::string builtInMark()
{
    const auto text = juce::File (tonewell::test::sourceDir()).getChildFile ("resources/bellmark.svg").loadFileAsString();
    return text.toStdString();
}
} // namespace

TEST (CheckedSvg, MarksAsDrawnAreBuiltAsJuceBuildsThem)
{
    // Definitions shared by both made-up marks, which refer to them as url(#metal) and url(#half).
    const std::string gradient = "<defs><linearGradient id=\"metal\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
                                 "<stop offset=\"0\" stop-color=\"#e3bf74\"/><stop offset=\"1\" stop-color=\"#6b4f24\"/>"
                                 "</linearGradient><clipPath id=\"half\"><rect width=\"100\" height=\"50\"/></clipPath></defs>";
    struct Case
    {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        { "the built-in mark, with its comment", builtInMark() },
        { "a dashboard amp's mark",
          svg (gradient + "<circle cx=\"50\" cy=\"50\" r=\"46\" fill=\"none\" stroke=\"#ff8a3d\" stroke-width=\"5\"/>"
                          "<path d=\"M14 52 Q32 22 50 50 Q68 22 86 52 Q68 40 50 68 Q32 40 14 52 Z\" fill=\"url(#metal)\"/>"
                          "<rect x=\"24\" y=\"76\" width=\"52\" height=\"4\" rx=\"2\" fill=\"#ff8a3d\"/>",
               "viewBox=\"0 0 100 100\" width=\"100\" height=\"100\"") },
        { "a declaration, transforms, a clip, dashes, units and percentages",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              + svg (gradient + "<g transform=\"rotate(30 50 50) scale(0.5) translate(10,10)\" clip-path=\"url(#half)\">"
                                "<polygon points=\"10,10 90,10 50,90\" fill=\"url(#metal)\"/>"
                                "<line x1=\"0\" y1=\"0\" x2=\"100%\" y2=\"100%\" stroke=\"#fff\" style=\"stroke-width:2;stroke-dasharray:4 2\"/>"
                                "<ellipse cx=\"5mm\" cy=\"50\" rx=\"20\" ry=\"10\"/></g>"
                                "<svg x=\"10\" y=\"10\" width=\"40\" height=\"40\" viewBox=\"0 0 10 10\" preserveAspectRatio=\"xMidYMid\">"
                                "<path d=\"M1 1 h8 v8 h-8 z M2 2 a3 3 0 1 0 6 0\" fill-rule=\"evenodd\"/></svg>") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto built = checkedSvg (c.text);
        // ASSERT and not EXPECT, as the lines below follow the pointer; the problem text is
        // printed to say why a good mark was refused.
        ASSERT_NE (built.drawable, nullptr) << built.problem;
        EXPECT_TRUE (built.problem.isEmpty());
        const auto xml = juce::parseXML (juce::String::fromUTF8 (c.text.data(), (int) c.text.size()));
        ASSERT_NE (xml, nullptr);
        const auto plain = juce::Drawable::createFromSVG (*xml);
        ASSERT_NE (plain, nullptr);
        EXPECT_EQ (built.drawable->getDrawableBounds(), plain->getDrawableBounds());
        // Two empty drawings would also have equal bounds, so the comparison above proves
        // something only if the bounds hold an area.
        EXPECT_FALSE (built.drawable->getDrawableBounds().isEmpty());
    }
}

TEST (CheckedSvg, EveryReproducerIsRefusedInWords)
{
    for (const auto& reproducer : hostile::marks())
    {
        const auto built = checkedSvg (reproducer.bytes);
        EXPECT_EQ (built.drawable, nullptr) << reproducer.what;
        // The problem is worded to continue a sentence about the file, so it has to open with one
        // of these words, whatever the reason.
        EXPECT_TRUE (built.problem.startsWith ("it ") || built.problem.startsWith ("its ") || built.problem.startsWith ("a "))
            << reproducer.what << ": " << built.problem;
    }

    // The reasons a player would read, one kind each.
    struct Case
    {
        std::string text;
        const char* words;
    };
    // Each text breaks one rule. The spaces alone fill maxBytes, so the markup before them takes
    // the text over the limit; maxElements + 1 groups are too many even without the root; 100
    // nested groups are well past the 63 that pass in the next test.
    const Case cases[] = {
        { svg (hostile::repeated ("<g>", 100) + hostile::repeated ("</g>", 100)), "deeper" },
        { svg ("<circle r=\"1e30\"/>"), "far outside" },
        { svg ("<use href=\"#a\"/>"), "uses" },
        { svg ("<rect/>") + std::string (CheckedSvg::maxBytes, ' '), "far larger" },
        { svg (hostile::repeated ("<g/>", CheckedSvg::maxElements + 1)), "far more elements" },
        { "<html/>", "not an SVG drawing" },
    };
    // Looks for a few telling words only, so the rest of the message can be reworded freely.
    for (const auto& c : cases)
        EXPECT_NE (checkedSvg (c.text).problem.indexOf (c.words), -1) << c.words << ": " << checkedSvg (c.text).problem;
}

TEST (CheckedSvg, TheLimitsThemselvesPass)
{
    // 63 groups inside the root, the XML reader's deepest; corners near the largest
    // coordinate; as many elements as allowed; a dashed outline of many dashes.
    const std::string square = "<rect width=\"10\" height=\"10\"/>";
    // A tenth below the limit leaves room for the size of the shapes and for rounding when the
    // number is written as text.
    const double far = CheckedSvg::largestCoordinate * 0.9;
    const std::string corner = juce::String (far).toStdString();
    struct Case
    {
        const char* what;
        std::string text;
    };
    // The root is the reason for maxElements - 1 squares. In the scaled case the numbers written
    // are small and only the product, 100 * far / 100, comes near the limit. A single dash length
    // is used for the gap as well, so 1000 units at 0.5 on and 0.5 off make about 1000 dashes.
    const Case cases[] = {
        { "deepest", svg (hostile::repeated ("<g>", 63) + hostile::repeated ("</g>", 63)) },
        { "farthest", svg ("<rect x=\"-" + corner + "\" y=\"" + corner + "\" width=\"1\" height=\"1\"/>") },
        { "scaled to the farthest", svg ("<g transform=\"scale(" + juce::String (far / 100).toStdString() + ")\">"
                                         "<rect width=\"100\" height=\"1\"/></g>") },
        { "most elements", svg (hostile::repeated (square, CheckedSvg::maxElements - 1)) },
        { "many dashes", svg ("<path d=\"M0 0 L1000 0\" stroke=\"red\" stroke-dasharray=\"0.5\"/>") },
    };
    for (const auto& c : cases)
    {
        const auto built = checkedSvg (c.text);
        ASSERT_NE (built.drawable, nullptr) << c.what << ": " << built.problem;
        const auto bounds = built.drawable->getDrawableBounds();
        // The left and bottom edges are the ones the "farthest" case pushes out, x to the negative
        // side and y to the positive.
        EXPECT_LE (std::abs (bounds.getX()), CheckedSvg::largestCoordinate) << c.what;
        EXPECT_LE (std::abs (bounds.getBottom()), CheckedSvg::largestCoordinate) << c.what;
    }
}
