// A bounded run of the JSON check's fuzz entry over mutations of texts JUCE writes
// (settings files with escaped characters) and of release service answers; the entry
// compares what the check counted with what JUCE's parser builds for every accepted text.
#include "TextMutator.h"

#include "appkit/JsonCheck.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace
{
std::vector<std::string> seeds()
{
    auto* settings = new juce::DynamicObject();
    settings->setProperty ("hum_mains", "50");
    settings->setProperty ("hum_up_to", 2000);
    settings->setProperty ("tuner_reference_hz", 440.5);
    settings->setProperty ("name", juce::String::fromUTF8 ("caf\xc3\xa9 \xf0\x9f\x98\x80 \a\t\"\\"));
    settings->setProperty ("irs_gathered", true);
    const auto written = juce::JSON::toString (juce::var (settings)).toStdString();
    return {
        written,
        "[{\"tag_name\":\"bass-v0.14.0\",\"draft\":false,\"prerelease\":false,\"html_url\":\"https://x/y\",\"name\":\"N\","
        "\"assets\":[{\"id\":1,\"size\":-12.5e3}],\"author\":null}]",
        "{\"a\":[1,2,[3,[4]]],\"b\":{\"c\":\"\\u00e9\\ud83d\\ude00\"}}",
        "{\"big\":123456789012345678}",
    };
}

const std::vector<std::string> tokens {
    "[", "]", "{", "}", ",", ":", "\"", "\\", "\\u", "\\ud83d", "\\ude00", "\\u0000", "\\a", "\\x", "'", "-", "0", "1e",
    ".", "9999999999999999999", "true", "nul", " ", "\xff", "\xc3", "\"k\":1", "\"k\":",
};
} // namespace

TEST (JsonCheckFuzz, WhatTheCheckAcceptsTheParserReadsAsCounted)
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
        accepted += vardo::appkit::JsonCheck::of (text.data(), text.size()).ok() ? 1 : 0;
        LLVMFuzzerTestOneInput (reinterpret_cast<const std::uint8_t*> (text.data()), text.size());
    }
    EXPECT_GT (accepted, runs / 20);
    std::printf ("%d of %d mutated texts accepted\n", accepted, runs);
}
