// Fuzz entry for the JSON check in front of JUCE's parser. It runs under libFuzzer when
// built with clang and -fsanitize=fuzzer; the gtest driver in TextCheckFuzzTest.cpp feeds
// it mutated documents otherwise.
//
// Besides "never crashes, hangs or runs out of memory": JUCE's parser sees only what the
// check accepts, reads every such text, and builds exactly the values and nesting the
// check counted.
#include "appkit/JsonCheck.h"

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
        std::fprintf (stderr, "json check fuzz: %s\n", what);
        std::abort();
    }
}

void measure (const juce::var& v, int level, vardo::appkit::JsonCheck::Shape& shape)
{
    ++shape.values;
    if (auto* array = v.getArray())
    {
        shape.deepest = std::max (shape.deepest, level);
        for (const auto& item : *array)
            measure (item, level + 1, shape);
    }
    else if (auto* object = v.getDynamicObject())
    {
        shape.deepest = std::max (shape.deepest, level);
        for (const auto& member : object->getProperties())
            measure (member.value, level + 1, shape);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto* text = reinterpret_cast<const char*> (data);
    const auto verdict = vardo::appkit::JsonCheck::of (text, size);
    if (! verdict.ok())
        return 0; // the parser never sees it

    juce::var value;
    check (juce::JSON::parse (juce::String::fromUTF8 (text, static_cast<int> (size)), value).wasOk(),
           "the parser refuses a text the check accepts");
    vardo::appkit::JsonCheck::Shape parsed;
    measure (value, 1, parsed);
    check (parsed.values == verdict.shape.values, "the value counts differ");
    check (parsed.deepest == verdict.shape.deepest, "the nesting differs");
    return 0;
}
