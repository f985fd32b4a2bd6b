/*
 * Describes the parameter ports as Turtle text and splices them into the dsp.ttl that lies beside
 * the library. Rewriting loads the file, inserts the ports, drops the patch lists, adds MIDI when
 * asked and writes only after every step has succeeded. The edits look for exact lines, tabs
 * included, and give up with an empty result when these are not found, so a changed layout leaves
 * the file as it was. Entries take their order and first index from ParameterPorts, which the
 * running plug-in uses too.
 */
#include "au/lv2/PortTurtle.h"

#include "au/lv2/ParameterPorts.h"

#include <charconv>
#include <set>

namespace tonewell::au::lv2
{
namespace
{
// Six significant digits, in Turtle's number syntax: a value on a step grid (-3 + 27 x 0.1)
// is a hair off its decimal in binary, and a host shows the decimal.
juce::String number (float value)
{
    // Six digits turn -0.2999999 into -0.3. std::to_chars ignores the locale, so the point stays a
    // point, and it writes no terminating zero, hence the explicit length.
    char text[32];
    const auto end = std::to_chars (std::begin (text), std::end (text), value, std::chars_format::general, 6).ptr;
    return juce::String (text, static_cast<size_t> (end - text));
}

juce::String quoted (const juce::String& text)
{
    // Backslashes are doubled first; done later, that would also double the ones the other
    // replacements add.
    return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"").replace ("\n", "\\n").replace ("\r", "\\r") + "\"";
}

// Switches and short choice lists the way a host draws them: a toggle, or a menu of labels.
juce::String valueKind (const juce::RangedAudioParameter& parameter)
{
    constexpr int stepLimit = 1000;
    const int steps = parameter.getNumSteps();
    // Tested ahead of the step count, so that a switch becomes a toggle and not a menu of two.
    if (parameter.isBoolean())
        return "\t\tlv2:portProperty lv2:toggled ;\n";
    // At least two steps are needed, as the loop divides by steps - 1. A parameter with 1000 steps
    // or more stays a plain number port.
    if (! parameter.isDiscrete() || steps < 2 || steps >= stepLimit)
        return {};

    juce::String text = "\t\tlv2:portProperty lv2:enumeration ;\n\t\tlv2:scalePoint ";
    for (int step = 0; step < steps; ++step)
    {
        // Three steps give 0, 0.5 and 1, which the parameter turns into its label and its value in
        // real units.
        const float normalised = static_cast<float> (step) / static_cast<float> (steps - 1);
        text << (step == 0 ? "[\n" : " , [\n") << "\t\t\trdfs:label " << quoted (parameter.getText (normalised, 1024)) << " ;\n"
             << "\t\t\trdf:value " << number (parameter.convertFrom0to1 (normalised)) << " ;\n\t\t]";
    }
    return text + " ;\n";
}

juce::String describePort (const juce::RangedAudioParameter& parameter, std::uint32_t index)
{
    const auto& range = parameter.getNormalisableRange();
    // The default is kept normalised and has to be converted, while the range's ends are in real
    // units already: on a linear range from -12 to 12 a default of 0.5 is written as 0. The entry
    // carries no brackets, as withPorts() supplies them.
    return "\t\ta lv2:InputPort , lv2:ControlPort ;\n"
           "\t\tlv2:index " + juce::String (index) + " ;\n"
           "\t\tlv2:symbol " + quoted (PortTurtle::symbolFor (parameter.getParameterID())) + " ;\n"
           "\t\tlv2:name " + quoted (parameter.getName (1024)) + " ;\n"
           "\t\tlv2:default " + number (parameter.convertFrom0to1 (parameter.getDefaultValue())) + " ;\n"
           "\t\tlv2:minimum " + number (range.start) + " ;\n"
           "\t\tlv2:maximum " + number (range.end) + " ;\n"
           + valueKind (parameter);
}

// Removes "\tpatch:<name>" and its list, up to the " ;" line end that closes it.
bool removeList (juce::String& text, const juce::String& name)
{
    const int start = text.indexOf ("\n\tpatch:" + name + "\n");
    // A list that is not there counts as removed; only one that never closes is a failure.
    if (start < 0)
        return true;
    const int end = text.indexOf (start, " ;\n");
    if (end < 0)
        return false;
    // Keeps the line break before the list and skips the three characters that end it, so the
    // lines on either side meet without a gap.
    text = text.substring (0, start + 1) + text.substring (end + 3);
    return true;
}

// Returns 0 for a text without any index, and adds every symbol it meets to the caller's set.
std::uint32_t highestIndex (const juce::String& text, std::set<juce::String>& symbols)
{
    std::uint32_t highest = 0;
    for (const auto& line : juce::StringArray::fromLines (text))
    {
        const auto trimmed = line.trim();
        if (trimmed.startsWith ("lv2:index "))
            highest = juce::jmax (highest, static_cast<std::uint32_t> (trimmed.fromFirstOccurrenceOf (" ", false, false).getLargeIntValue()));
        else if (trimmed.startsWith ("lv2:symbol \""))
            symbols.insert (trimmed.fromFirstOccurrenceOf ("\"", false, false).upToFirstOccurrenceOf ("\"", false, false));
    }
    return highest;
}
} // namespace

// "gain.1" becomes "gain_1", "2nd" becomes "_2nd" and an empty ID "_". Different IDs can end up
// the same, as "a.b" and "a_b" do; withPorts() refuses such a pair.
juce::String PortTurtle::symbolFor (const juce::String& parameterId)
{
    juce::String symbol;
    // The test against 128 is needed because isLetterOrDigit also accepts letters outside ASCII,
    // which an LV2 symbol may not hold.
    for (auto c : parameterId)
        symbol << (juce::CharacterFunctions::isLetterOrDigit (c) && c < 128 ? juce::String::charToString (c) : juce::String ("_"));
    if (symbol.isEmpty() || juce::CharacterFunctions::isDigit (symbol[0]))
        symbol = "_" + symbol;
    return symbol;
}

juce::StringArray PortTurtle::describePorts (juce::AudioProcessor& processor, std::uint32_t firstIndex)
{
    juce::StringArray ports;
    // The size is read before the entry is added, so the first port gets firstIndex itself.
    for (auto* parameter : ParameterPorts::portedParameters (processor))
        ports.add (describePort (*parameter, firstIndex + static_cast<std::uint32_t> (ports.size())));
    return ports;
}

std::optional<juce::String> PortTurtle::withPorts (const juce::String& dsp, const juce::StringArray& ports, std::uint32_t firstIndex)
{
    // The plug-in's port list is the last one in the text, closed before its options.
    const juce::String listEnd = "\t] ;\n\topts:supportedOption";
    const int close = dsp.lastIndexOf (listEnd);
    std::set<juce::String> symbols;
    // If the highest index in the text is 8, firstIndex must be 9. Any other number means that the
    // description and the running plug-in would disagree on which port is which.
    if (close < 0 || highestIndex (dsp, symbols) + 1 != firstIndex)
        return std::nullopt;
    // Every symbol names one port only.
    for (const auto& port : ports)
        if (! symbols.insert (port.fromFirstOccurrenceOf ("lv2:symbol \"", false, false).upToFirstOccurrenceOf ("\"", false, false)).second)
            return std::nullopt;

    juce::String added;
    // The text being inserted before starts with the bracket that closes the last port. Each entry
    // therefore closes its predecessor and opens itself, and that bracket ends up closing the last
    // one added.
    for (const auto& port : ports)
        added << "\t] , [\n" << port;
    auto text = dsp.substring (0, close) + added + dsp.substring (close);
    // Comes after the insertion, because removing text first would shift the position found in the
    // original.
    if (! removeList (text, "writable") || ! removeList (text, "readable"))
        return std::nullopt;
    return text;
}

std::optional<juce::String> PortTurtle::withMidiInput (const juce::String& dsp)
{
    // The atom input's entry: from its "a lv2:InputPort , atom:AtomPort" line to the
    // bracket that closes it, holding the symbol "in" and a supports list.
    const juce::String head = "\t\ta lv2:InputPort , atom:AtomPort ;\n";
    const juce::String supports = "\t\tatom:supports\n";
    // Looks at each atom input in turn until one has the symbol "in".
    for (int start = dsp.indexOf (head); start >= 0; start = dsp.indexOf (start + 1, head))
    {
        const int end = dsp.indexOf (start, "\t]");
        if (end < 0)
            return std::nullopt;
        const auto entry = dsp.substring (start, end);
        if (! entry.contains ("\t\tlv2:symbol \"in\" ;\n"))
            continue;
        if (entry.contains ("midi:MidiEvent"))
            return dsp;
        const int list = entry.indexOf (supports);
        if (list < 0)
            return std::nullopt;
        // The list's position is relative to the entry, so the entry's start is added. The new
        // line ends in a comma and relies on the list holding a type already.
        const int at = start + list + supports.length();
        return dsp.substring (0, at) + "\t\t\tmidi:MidiEvent ,\n" + dsp.substring (at);
    }
    return std::nullopt;
}

juce::Result PortTurtle::rewriteBundle (const juce::File& library, juce::AudioProcessor& processor, bool midiInput)
{
    const auto dspFile = library.getSiblingFile ("dsp.ttl");
    const auto first = ParameterPorts::firstPortIndex (processor);
    auto text = withPorts (dspFile.loadFileAsString(), describePorts (processor, first), first);
    // A file that cannot be read loads as empty text and fails here. So does one that already
    // holds the ports, since its highest index is then past first - 1.
    if (! text.has_value())
        return juce::Result::fail ("The plug-in description in " + dspFile.getFullPathName() + " is not laid out as expected: no parameter ports written");
    if (midiInput)
        text = withMidiInput (*text);
    if (! text.has_value())
        return juce::Result::fail ("The atom input in " + dspFile.getFullPathName() + " is not laid out as expected: no MIDI input written");
    // Written as UTF-8 without a byte order mark and with plain line feeds, which the searches
    // above expect.
    if (! dspFile.replaceWithText (*text, false, false, "\n"))
        return juce::Result::fail ("Cannot write " + dspFile.getFullPathName());
    return juce::Result::ok();
}
} // namespace tonewell::au::lv2
