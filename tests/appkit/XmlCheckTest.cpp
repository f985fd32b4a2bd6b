// The XML check in front of JUCE's parser: what JUCE writes passes, every reproducer of
// the parser's faults is refused in words, and the work stays in proportion to the size.
#include "HostileTexts.h"

#include "appkit/CheckedXml.h"
#include "appkit/XmlCheck.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

using vardo::appkit::XmlCheck;

namespace
{
// All opening tags come before all closing tags, so the elements nest and the innermost one sits
// at level depth.
std::string nested (int depth)
{
    return hostile::repeated ("<n>", static_cast<std::size_t> (depth)) + hostile::repeated ("</n>", static_cast<std::size_t> (depth));
}

// The length goes along with the pointer, so a 0 byte inside the text does not cut it short.
XmlCheck checked (const std::string& text)
{
    return XmlCheck::of (text.data(), text.size());
}
} // namespace

TEST (XmlCheck, WhatJuceWritesPasses)
{
    // Nearly every kind of character that needs care is in this value: both quotes, a line break,
    // an ampersand, angle brackets and control character 1, which JUCE writes as a numeric
    // reference.
    juce::ValueTree state ("state", { { "cab_ir_from", juce::String::fromUTF8 ("box = \"4x12\"\nmic = 'a' & <b> \xc3\xa9\x01") } });
    state.appendChild (juce::ValueTree ("PARAM", { { "id", "in_trim" }, { "value", -1.25 } }), nullptr);
    juce::MemoryBlock bytes;
    // The children carry blocks of 0 to 8 bytes, since bytes grows only after each child is built.
    // JUCE writes a block as a byte count, a dot and 6-bit digits, so these lengths cover the
    // empty block and each possible number of bits left over for the last digit.
    for (int size = 0; size < 9; ++size)
    {
        juce::ValueTree ir ("IR");
        ir.setProperty ("data", bytes, nullptr);
        state.appendChild (ir, nullptr);
        const char next = static_cast<char> (size * 37);
        bytes.append (&next, 1);
    }
    for (const auto& format : { juce::XmlElement::TextFormat(), juce::XmlElement::TextFormat().singleLine() })
    {
        const auto text = state.createXml()->toString (format).toStdString();
        const auto check = checked (text);
        EXPECT_TRUE (check.ok()) << (check.problem ? check.problem : "") << " at " << check.offset << "\n" << text;
        // One state, one PARAM and nine IR elements make 11; the root is level 1 and its children
        // are level 2.
        EXPECT_EQ (check.shape.elements, 11u);
        EXPECT_EQ (check.shape.deepest, 2);
    }

    juce::PropertiesFile::Options options;
    const auto file = juce::File::createTempFile (".settings");
    {
        juce::PropertiesFile properties (file, options);
        properties.setValue ("plain", "a \"quoted\" & <tagged> value");
        juce::XmlElement setup ("DEVICESETUP");
        setup.setAttribute ("deviceType", "ALSA");
        properties.setValue ("audioSetup", &setup);
        // Saving here rather than leaving it to the destructor lets a failed write stop the test
        // before the file is read.
        ASSERT_TRUE (properties.save());
    }
    juce::MemoryBlock written;
    ASSERT_TRUE (file.loadFileAsData (written));
    file.deleteFile();
    EXPECT_TRUE (XmlCheck::of (static_cast<const char*> (written.getData()), written.getSize()).ok()) << written.toString();
}

TEST (XmlCheck, TextsUnlikeOursAreRefusedInWords)
{
    struct Case
    {
        const char* what;
        std::string text;
        const char* words;
    };
    // Each text comes with a fragment its refusal must contain, so a refusal for another reason
    // fails too. In the byte block cases, 4 bytes are 32 bits and need six digits, but AB is two;
    // 1 byte does need two, so there only the zero in 01 is wrong.
    std::vector<Case> cases {
        { "empty", "", "not well-formed" },
        { "two roots", "<a/><b/>", "not well-formed" },
        { "mismatched close tag", "<a><b></a></b>", "not well-formed" },
        { "cut off inside a tag", "<a><b x=\"", "not well-formed" },
        { "attributes run together", "<a x=\"1\"y=\"2\"/>", "not well-formed" },
        { "a raw < in a value", "<a x=\"<b>\"/>", "not well-formed" },
        { "a 0 byte", std::string ("<a>\0</a>", 8), "not well-formed" },
        { "a comment", "<a><!-- x --></a>", "comments" },
        { "character data", "<a><![CDATA[x]]></a>", "comments" },
        { "a document type", "<!DOCTYPE a [<!ENTITY e \"<b/>\">]><a>&e;</a>", "comments" },
        { "an unknown entity", "<a x=\"&e;\"/>", "character reference" },
        { "text between elements", "<a>text</a>", "text between" },
        { "a reference between elements", "<a>&amp;</a>", "text between" },
        { "a reference to 0", "<a x=\"&#0;\"/>", "character reference" },
        { "a reference past Unicode", "<a x=\"&#x110000;\"/>", "character reference" },
        { "a surrogate reference", "<a x=\"&#xD800;\"/>", "character reference" },
        { "a byte count and digits that disagree", "<a base64:d=\"4.AB\"/>", "block of bytes" },
        { "a byte count with a leading zero", "<a base64:d=\"01.AB\"/>", "block of bytes" },
        { "far too deep", nested (100000), "deeper" },
        { "one level too deep", nested (XmlCheck::maxDepth + 1), "deeper" },
        { "too many attributes", "<a" + hostile::repeated (" x=\"1\"", XmlCheck::maxAttributes + 1) + "/>", "attributes" },
        { "too many children", "<a>" + hostile::repeated ("<b/>", XmlCheck::maxChildren + 1) + "</a>", "elements" },
    };
    std::string names = "<a>";
    // Runs up to and including maxNames, which gives maxNames + 1 different names besides the
    // root's.
    for (std::size_t i = 0; i <= XmlCheck::maxNames; ++i)
        names += "<n" + std::to_string (i) + "/>";
    cases.push_back ({ "too many names", names + "</a>", "names" });
    // An empty fragment is found in every string, so for these texts the refusal counts and its
    // wording does not.
    for (const auto& reproducer : hostile::xmlStates())
        cases.push_back ({ reproducer.what, reproducer.bytes, "" });

    for (const auto& c : cases)
    {
        const auto check = checked (c.text);
        // Has to stop the test here: problem is null for a text that passed, and the next line
        // builds a string from it.
        ASSERT_FALSE (check.ok()) << c.what;
        EXPECT_NE (std::string (check.problem).find (c.words), std::string::npos) << c.what << ": " << check.problem;
        const auto read = vardo::appkit::CheckedXml::fromText (c.text.data(), c.text.size());
        EXPECT_EQ (read.xml, nullptr) << c.what;
        EXPECT_EQ (read.problem, juce::String (check.problem)) << c.what;
    }
}

TEST (XmlCheck, TheLimitsThemselvesPass)
{
    EXPECT_TRUE (checked (nested (XmlCheck::maxDepth)).ok());
    // The attributes all share the name x, so a repeated name is not in itself a ground for
    // refusal.
    EXPECT_TRUE (checked ("<a" + hostile::repeated (" x=\"1\"", XmlCheck::maxAttributes) + "/>").ok());
    // Unusual but valid spellings must pass: single quotes, named, hexadecimal and decimal
    // references, one of them beyond 16 bits, and white space inside a closing tag.
    EXPECT_TRUE (checked ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a b='&apos;&#x1F600;&#233;'>\t<c/> </a  >\n").ok());
    // A value with many references stays readable while the parser's work on it is small.
    EXPECT_TRUE (checked ("<a x=\"" + hostile::repeated ("&quot;", 1000) + "\"/>").ok());
}
