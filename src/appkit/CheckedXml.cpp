/*
 * Turns raw bytes into a parsed tree or a reason for refusal. Bytes from a file take the same path
 * as text already in memory: size limit, XmlCheck, then the parser. The first step to fail fills
 * in the problem and returns, leaving xml null.
 */
#include "appkit/CheckedXml.h"

#include "appkit/CheckedFileBytes.h"
#include "appkit/XmlCheck.h"

#include <limits>

namespace vardo::appkit
{
CheckedXml CheckedXml::fromText (const void* text, std::size_t size)
{
    CheckedXml read;
    // The length is cast to int for the string conversion below, and a larger size would not
    // survive that cast.
    if (size > static_cast<std::size_t> (std::numeric_limits<int>::max()))
    {
        read.problem = "it is far larger than any of our files";
        return read;
    }
    const auto* chars = static_cast<const char*> (text);
    if (const auto check = XmlCheck::of (chars, size); ! check.ok())
    {
        read.problem = check.problem;
        return read;
    }
    read.xml = juce::parseXML (juce::String::fromUTF8 (chars, static_cast<int> (size)));
    if (read.xml == nullptr)
        read.problem = "it is not well-formed XML";
    return read;
}

CheckedXml CheckedXml::fromFile (const juce::File& file, juce::int64 maxBytes)
{
    juce::MemoryBlock bytes;
    if (auto problem = readFileBytes (file, maxBytes, bytes); problem.isNotEmpty())
    {
        CheckedXml read;
        read.problem = problem;
        return read;
    }
    return fromText (bytes.getData(), bytes.getSize());
}
} // namespace vardo::appkit
