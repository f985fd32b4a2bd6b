/*
 * Walks a value tree recursively and appends its text to one memory stream. Containers call the
 * writer again with two more spaces of indent, doubles go through `number`, and whatever is left
 * is handed to JUCE's own JSON writer.
 */
#include "exports/JsonText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tonewell
{
namespace
{
const char* const lineEnd = "\r\n";

void newLine (juce::MemoryOutputStream& out, int indent)
{
    out << lineEnd << juce::String::repeatedString (" ", indent);
}
} // namespace

juce::String JsonText::number (double value)
{
    if (! std::isfinite (value))
        return "null"; // JSON has no infinities; a page reads them as missing
    char text[40];
    // Seventeen digits identify any double, so the loop ends on an exact text: 0.1 stops at 15
    // digits as "0.1", while the widened 0.42f needs all 17.
    for (int digits = 15; digits <= 17; ++digits)
    {
        std::snprintf (text, sizeof (text), "%.*g", digits, value);
        if (std::strtod (text, nullptr) == value)
            break;
    }
    juce::String s (text);
    // A whole double such as 2 prints as "2" and becomes "2.0", while "1e+20" already has its mark
    // and stays.
    if (! s.containsAnyOf (".eE"))
        s << ".0";
    return s;
}

juce::String JsonText::write (const juce::var& value)
{
    juce::MemoryOutputStream out;
    write (out, value, 0);
    return out.toString();
}

void JsonText::write (juce::MemoryOutputStream& out, const juce::var& value, int indent)
{
    // Doubles have to be caught here, as the last branch would leave their digits to JUCE.
    if (value.isDouble())
    {
        out << number ((double) value);
    }
    else if (auto* object = value.getDynamicObject())
    {
        const auto& properties = object->getProperties();
        if (properties.isEmpty())
        {
            out << "{}";
            return;
        }
        out << "{";
        for (int i = 0; i < properties.size(); ++i)
        {
            newLine (out, indent + 2);
            // The key passes through the JSON writer too, which adds the quotes and escapes.
            out << juce::JSON::toString (properties.getName (i).toString()) << ": ";
            write (out, properties.getValueAt (i), indent + 2);
            if (i + 1 < properties.size())
                out << ",";
        }
        newLine (out, indent);
        out << "}";
    }
    else if (auto* array = value.getArray())
    {
        if (array->isEmpty())
        {
            out << "[]";
            return;
        }
        out << "[";
        for (int i = 0; i < array->size(); ++i)
        {
            newLine (out, indent + 2);
            write (out, array->getReference (i), indent + 2);
            if (i + 1 < array->size())
                out << ",";
        }
        newLine (out, indent);
        out << "]";
    }
    else
    {
        // Strings, integers, booleans and null as JUCE writes them (one line each).
        out << juce::JSON::toString (value, true);
    }
}
} // namespace tonewell
