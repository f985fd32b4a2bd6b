/*
 * Puts size and syntax checks in front of JUCE's JSON parser, for text in memory or from a file.
 * The file route only loads the bytes and then joins the text route, so both refuse the same
 * content.
 */
#include "appkit/CheckedJson.h"

#include "appkit/CheckedFileBytes.h"
#include "appkit/JsonCheck.h"

#include <limits>

namespace vardo::appkit
{
CheckedJson CheckedJson::fromText (const void* text, std::size_t size)
{
    CheckedJson read;
    // fromUTF8 takes its length as an int, so a larger size must be refused before the cast below.
    if (size > static_cast<std::size_t> (std::numeric_limits<int>::max()))
    {
        read.problem = "it is far larger than any of our files";
        return read;
    }
    const auto* chars = static_cast<const char*> (text);
    if (const auto check = JsonCheck::of (chars, size); ! check.ok())
    {
        read.problem = check.problem;
        return read;
    }
    if (juce::JSON::parse (juce::String::fromUTF8 (chars, static_cast<int> (size)), read.value).failed())
    {
        // Drops whatever the failed parse left, keeping the value void on refusal.
        read.value = juce::var();
        read.problem = "it is not well-formed JSON";
    }
    return read;
}

CheckedJson CheckedJson::fromFile (const juce::File& file, juce::int64 maxBytes)
{
    juce::MemoryBlock bytes;
    if (auto problem = readFileBytes (file, maxBytes, bytes); problem.isNotEmpty())
    {
        CheckedJson read;
        read.problem = problem;
        return read;
    }
    return fromText (bytes.getData(), bytes.getSize());
}
} // namespace vardo::appkit
