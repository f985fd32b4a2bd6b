// Fuzz entry for the XML check in front of JUCE's parser. It runs under libFuzzer when
// built with clang and -fsanitize=fuzzer; the gtest driver in TextCheckFuzzTest.cpp feeds
// it mutated documents otherwise.
//
// Besides "never crashes, hangs or runs out of memory": JUCE's parser sees only what the
// check accepts, reads every such text, and builds exactly the elements, nesting and
// attributes the check counted.
#include "appkit/XmlCheck.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
void check (bool holds, const char* what)
{
    if (! holds)
    {
        std::fprintf (stderr, "xml check fuzz: %s\n", what);
        std::abort();
    }
}

void measure (const juce::XmlElement& e, int level, vardo::appkit::XmlCheck::Shape& shape)
{
    if (e.isTextElement())
        return;
    ++shape.elements;
    shape.attributes += static_cast<std::size_t> (e.getNumAttributes());
    if (level > shape.deepest)
        shape.deepest = level;
    const auto tag = e.getTagName().toStdString();
    for (const unsigned char c : tag)
        shape.tagHash = (shape.tagHash ^ c) * 0x100000001b3ull;
    shape.tagHash = (shape.tagHash ^ 0xffu) * 0x100000001b3ull;
    for (const auto* child : e.getChildIterator())
        measure (*child, level + 1, shape);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto* text = reinterpret_cast<const char*> (data);
    const auto verdict = vardo::appkit::XmlCheck::of (text, size);
    if (! verdict.ok())
        return 0; // the parser never sees it

    auto xml = juce::parseXML (juce::String::fromUTF8 (text, static_cast<int> (size)));
    check (xml != nullptr, "the parser refuses a text the check accepts");
    vardo::appkit::XmlCheck::Shape parsed;
    parsed.tagHash = 0xcbf29ce484222325ull;
    measure (*xml, 1, parsed);
    check (parsed.elements == verdict.shape.elements, "the element counts differ");
    check (parsed.deepest == verdict.shape.deepest, "the nesting differs");
    check (parsed.attributes == verdict.shape.attributes, "the attribute counts differ");
    check (parsed.tagHash == verdict.shape.tagHash, "the tag names differ");

    // A value tree takes every accepted text too, blocks of bytes included.
    check (juce::ValueTree::fromXml (*xml).isValid(), "no value tree from an accepted text");
    return 0;
}
