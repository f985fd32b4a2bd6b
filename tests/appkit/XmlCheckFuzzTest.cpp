// A bounded run of the XML check's fuzz entry over mutations of texts JUCE writes
// (saved states with blocks of bytes and escaped texts, properties files) and of the
// reproducers of the parser's faults; the entry compares what the check counted with what
// JUCE's parser builds for every accepted text.
#include "TextMutator.h"

#include "appkit/XmlCheck.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace
{
std::vector<std::string> seeds()
{
    juce::ValueTree state ("state", { { "cab_ir_name", "a \"b\" <c> & 'd'" },
                                      { "cab_ir_from", juce::String::fromUTF8 ("box = \"4x12\"\n\tmic = 'x' # \xc3\xa9\x01") } });
    state.appendChild (juce::ValueTree ("PARAM", { { "id", "in_trim" }, { "value", 1.5 } }), nullptr);
    juce::MemoryBlock bytes;
    for (int i = 0; i < 37; ++i)
        bytes.append (&i, 1);
    juce::ValueTree ir ("IR");
    ir.setProperty ("data", bytes, nullptr);
    juce::ValueTree embedded ("EmbeddedIRs");
    embedded.appendChild (ir, nullptr);
    juce::ValueTree workspace ("Workspace", { { "schema", 1 }, { "count", 4 } });
    juce::ValueTree live ("Live");
    live.appendChild (state, nullptr);
    workspace.appendChild (live, nullptr);
    workspace.appendChild (embedded, nullptr);

    const auto write = [] (const juce::ValueTree& tree, bool oneLine) {
        auto format = juce::XmlElement::TextFormat();
        if (oneLine)
            format = format.singleLine();
        return tree.createXml()->toString (format).toStdString();
    };
    return {
        write (workspace, true),
        write (workspace, false),
        write (state, false),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"updateAutoCheck\" val=\"1\"/>\n"
        "  <VALUE name=\"audioSetup\">\n    <DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"x\"/>\n  </VALUE>\n</PROPERTIES>\n",
        "<a x=\"text &amp; &#233; &#x1F600; more\"> <b/>\n</a>",
        "<b><?" "?>[",
        "<PARAM id=\"x=\"1.0\"/><a><a><a><a><a>",
        "<a x='&#0;'/>",
        "<a base64:data=\"-1.AAA\"/>",
        "<a base64:data=\"2000000000.AB\"/>",
    };
}

const std::vector<std::string> tokens {
    "<", ">", "/>", "</a>", "<a>", "<a/>", "<?", "?>", "<!--", "-->", "<![CDATA[", "<!DOCTYPE a>", "&amp;", "&#", "&#x", ";",
    "\"", "'", "=", " ", "\n", "\xff", "\xc3", "\xed\xa0\x80", "base64:", "-1.", "2000000000.", "0.", "&quot;", "<a b=\"c\">",
};
} // namespace

TEST (XmlCheckFuzz, WhatTheCheckAcceptsTheParserReadsAsCounted)
{
    const auto from = seeds();
    for (const auto& seed : from)
        LLVMFuzzerTestOneInput (reinterpret_cast<const std::uint8_t*> (seed.data()), seed.size());

    // Enough of the corpus is accepted for the comparison with the parser to bite.
    textfuzz::Mutator mutator (20260318, tokens);
    int accepted = 0;
    const int runs = 100000;
    for (int i = 0; i < runs; ++i)
    {
        const auto text = mutator.mutate (from);
        accepted += vardo::appkit::XmlCheck::of (text.data(), text.size()).ok() ? 1 : 0;
        LLVMFuzzerTestOneInput (reinterpret_cast<const std::uint8_t*> (text.data()), text.size());
    }
    EXPECT_GT (accepted, runs / 20);
    std::printf ("%d of %d mutated texts accepted\n", accepted, runs);
}
