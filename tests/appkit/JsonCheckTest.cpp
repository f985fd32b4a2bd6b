// The JSON check in front of JUCE's parser: what JUCE writes passes, every reproducer of
// the parser's faults is refused in words.
#include "HostileTexts.h"

#include "appkit/CheckedJson.h"
#include "appkit/JsonCheck.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

using vardo::appkit::JsonCheck;

namespace
{
// The size goes along with the pointer, so a zero byte inside a text is part of what is checked
// and does not end it.
JsonCheck jsonChecked (const std::string& text)
{
    return JsonCheck::of (text.data(), text.size());
}
} // namespace

TEST (JsonCheck, WhatJuceWritesPasses)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("text", juce::String::fromUTF8 ("caf\xc3\xa9 \xf0\x9f\x98\x80 \a\b\f\n\r\t\"\\/"));
    object->setProperty ("int", 2000);
    // Eighteen digits is the longest whole number tried that passes; nineteen are refused in the
    // next test.
    object->setProperty ("big", static_cast<juce::int64> (123456789012345678));
    object->setProperty ("float", -0.375e-5);
    object->setProperty ("flag", false);
    juce::Array<juce::var> list { 1, "two", juce::var(), juce::var (new juce::DynamicObject()) };
    object->setProperty ("list", list);
    const juce::var value (object);
    for (const bool oneLine : { false, true })
    {
        const auto text = juce::JSON::toString (value, oneLine).toStdString();
        const auto check = jsonChecked (text);
        EXPECT_TRUE (check.ok()) << (check.problem ? check.problem : "") << " at " << check.offset << "\n" << text;
        // The object counts as one value, its six members bring that to seven, and the four list
        // items make eleven. The nesting is three: the object, the list in it and the empty object
        // in the list. Line breaks and indentation must not change either number, so both layouts
        // are tried.
        EXPECT_EQ (check.shape.values, 11u);
        EXPECT_EQ (check.shape.deepest, 3);
    }
}

TEST (JsonCheck, TextsUnlikeOursAreRefusedInWords)
{
    struct Case
    {
        const char* what;
        std::string text;
        const char* words;
    };
    // The last column is looked for in the reported problem, so a text must fail for the reason it
    // stands for. The nested lists are therefore closed properly: maxDepth + 1 brackets each way
    // leave depth as the only thing wrong.
    std::vector<Case> cases {
        { "empty", "", "not well-formed" },
        { "a bare value", "1", "not well-formed" },
        { "text after the end", "{} x", "not well-formed" },
        { "single quotes", "{'a': 1}", "not well-formed" },
        { "a trailing comma", "[1,]", "not well-formed" },
        { "a leading zero", "[01]", "not well-formed" },
        { "a minus alone", "[-]", "not well-formed" },
        { "an empty name", "{\"\": 1}", "not well-formed" },
        { "a repeated name", "{\"a\": 1, \"a\": 2}", "not well-formed" },
        { "an unknown escape", "[\"\\x\"]", "not well-formed" },
        { "an escaped 0", "[\"\\u0000\"]", "not well-formed" },
        { "a raw control character", "[\"a\tb\"]", "not well-formed" },
        { "nineteen digits", "[1234567890123456789]", "number" },
        { "nineteen digits before a fraction", "[1234567890123456789.5]", "number" },
        { "one level too deep", hostile::repeated ("[", JsonCheck::maxDepth + 1) + hostile::repeated ("]", JsonCheck::maxDepth + 1), "deeper" },
        { "too many members", "{" + [] {
              // Counting up to and including maxMembers gives one member too many. The numbers
              // serve as names because they are all different; a repeated name would be refused as
              // not well-formed before the limit was tested.
              std::string members;
              for (std::size_t i = 0; i <= JsonCheck::maxMembers; ++i)
                  members += (i > 0 ? ",\"" : "\"") + std::to_string (i) + "\":0";
              return members;
          }() + "}", "members" },
    };
    for (const auto& reproducer : hostile::json())
        cases.push_back ({ reproducer.what, reproducer.bytes, "" });

    for (const auto& c : cases)
    {
        const auto check = jsonChecked (c.text);
        // This has to stop the test: an accepted text may have no problem text, and building a
        // std::string from a null pointer on the next line is undefined.
        ASSERT_FALSE (check.ok()) << c.what;
        EXPECT_NE (std::string (check.problem).find (c.words), std::string::npos) << c.what << ": " << check.problem;
        // The reader behind the check must refuse the same text and leave its value void, so a
        // caller never gets a partly read document.
        const auto read = vardo::appkit::CheckedJson::fromText (c.text.data(), c.text.size());
        EXPECT_FALSE (read.ok()) << c.what;
        EXPECT_TRUE (read.value.isVoid()) << c.what;
    }
}

TEST (JsonCheck, TheLimitsThemselvesPass)
{
    // Exactly maxDepth levels pass, one fewer than the refused case above, which pins the limit
    // from both sides.
    EXPECT_TRUE (jsonChecked (hostile::repeated ("[", JsonCheck::maxDepth) + hostile::repeated ("]", JsonCheck::maxDepth)).ok());
    EXPECT_TRUE (jsonChecked ("[123456789012345678, -0.5e-300, 1E+5, \"\\ud83d\\ude00\"]").ok());
}
