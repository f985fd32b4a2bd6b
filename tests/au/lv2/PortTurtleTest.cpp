// The parameter ports spliced into the Turtle JUCE writes for the plug-in.
#include "PortFixture.h"
#include "au/lv2/PortTurtle.h"

#include <gtest/gtest.h>

using tonewell::au::lv2::PortTurtle;

namespace
{
// JUCE's layout for a plug-in without audio buses: atom in and out, latency,
// free-wheeling and enabled ports at 0..4, the parameters as patch properties.
const char* const juceDsp = "plug:gate_on\n\ta lv2:Parameter ;\n\trdfs:label \"Gate\" .\n\n"
                            "<https://example.test/p>\n"
                            "\ta lv2:Plugin ;\n"
                            "\tpatch:writable\n\t\tplug:gate_on ,\n\t\tplug:limiter_ceiling ;\n"
                            "\tpatch:readable\n\t\tplug:gate_on ,\n\t\tplug:limiter_ceiling ;\n"
                            "\tlv2:port [\n"
                            "\t\ta lv2:InputPort , atom:AtomPort ;\n\t\tlv2:index 0 ;\n\t\tlv2:symbol \"in\" ;\n"
                            "\t] , [\n\t\ta lv2:OutputPort , atom:AtomPort ;\n\t\tlv2:index 1 ;\n\t\tlv2:symbol \"out\" ;\n"
                            "\t] , [\n\t\ta lv2:OutputPort , lv2:ControlPort ;\n\t\tlv2:symbol \"latency\" ;\n\t\tlv2:index 2 ;\n"
                            "\t] , [\n\t\ta lv2:InputPort , lv2:ControlPort ;\n\t\tlv2:symbol \"freeWheeling\" ;\n\t\tlv2:index 3 ;\n"
                            "\t] , [\n\t\ta lv2:InputPort , lv2:ControlPort ;\n\t\tlv2:symbol \"enabled\" ;\n\t\tlv2:index 4 ;\n"
                            "\t] ;\n"
                            "\topts:supportedOption\n\t\tbufs:maxBlockLength .\n";
} // namespace

// Follows one text through both steps: describePorts writes a block per parameter, then withPorts
// joins those blocks to the wrapper's list. The checks match runs of exact text, tabs and line
// ends included, so a change in layout fails them as surely as a wrong value.
TEST (PortTurtle, ParametersBecomePortsAfterJucesOwnAndLeaveThePropertyLists)
{
    lv2test::PortFixture processor;
    // The wrapper's ports in juceDsp end at index 4, so 5 is the first free one. Both calls need
    // the same number: the first writes it into the blocks, the second holds it against the text.
    const auto ports = PortTurtle::describePorts (processor, 5);
    ASSERT_EQ (ports.size(), 3) << "one port per parameter but the bypass";
    const auto text = PortTurtle::withPorts (juceDsp, ports, 5);
    ASSERT_TRUE (text.has_value());

    EXPECT_FALSE (text->contains ("patch:writable"));
    EXPECT_FALSE (text->contains ("patch:readable"));
    EXPECT_TRUE (text->contains ("plug:gate_on\n\ta lv2:Parameter")) << "the parameter descriptions stay";
    // One match spans the seam: the bracket that closed the enabled port now separates it from the
    // first new one, so the list stays a single list.
    EXPECT_TRUE (text->contains ("\t\tlv2:symbol \"enabled\" ;\n\t\tlv2:index 4 ;\n\t] , [\n\t\ta lv2:InputPort , lv2:ControlPort ;\n\t\tlv2:index 5 ;"))
        << "the ports follow JUCE's in the same list:\n" << *text;
    // The list is closed once, after the last new port, and what followed it is still there
    // unchanged.
    EXPECT_TRUE (text->endsWith ("\t] ;\n\topts:supportedOption\n\t\tbufs:maxBlockLength .\n"));

    // A switch becomes a number: false is written as default 0 in a range of 0 to 1.
    EXPECT_TRUE (text->contains ("lv2:index 5 ;\n\t\tlv2:symbol \"gate_on\" ;\n\t\tlv2:name \"Gate\" ;\n\t\tlv2:default 0 ;\n"
                                 "\t\tlv2:minimum 0 ;\n\t\tlv2:maximum 1 ;\n\t\tlv2:portProperty lv2:toggled ;\n"));
    // Values are in the parameter's own units, not normalised: -0.3 within -3 to -0.1.
    EXPECT_TRUE (text->contains ("lv2:index 6 ;\n\t\tlv2:symbol \"limiter_ceiling\" ;\n\t\tlv2:name \"Limiter Ceiling\" ;\n"
                                 "\t\tlv2:default -0.3 ;\n\t\tlv2:minimum -3 ;\n\t\tlv2:maximum -0.1 ;\n"));
    // The port carries the index of the choice, so two choices give a maximum of 1 and the default
    // 1 means the second. A bare quote in a label would end the Turtle string early, hence the
    // backslashes.
    EXPECT_TRUE (text->contains ("lv2:index 7 ;\n\t\tlv2:symbol \"stereo_mode\" ;\n\t\tlv2:name \"Stereo\" ;\n\t\tlv2:default 1 ;\n"
                                 "\t\tlv2:minimum 0 ;\n\t\tlv2:maximum 1 ;\n\t\tlv2:portProperty lv2:enumeration ;\n"
                                 "\t\tlv2:scalePoint [\n\t\t\trdfs:label \"Mono\" ;\n\t\t\trdf:value 0 ;\n\t\t] , [\n"
                                 "\t\t\trdfs:label \"Wide \\\"air\\\"\" ;\n\t\t\trdf:value 1 ;\n\t\t] ;\n"));
    EXPECT_FALSE (text->contains ("\"bypass\""));
}

// A text not laid out as JUCE lays it out gets no ports: a plug-in whose Turtle and
// binary disagree on port numbers would be worse than one without ports.
TEST (PortTurtle, RefusesATextItCannotSpliceSafely)
{
    lv2test::PortFixture processor;
    // The ports and the first index are separate fields so that a case can spoil one and keep the
    // other valid.
    struct Case
    {
        const char* name;
        juce::String dsp;
        juce::StringArray ports;
        std::uint32_t first;
    };
    // LV2 numbers ports from 0 without gaps: after index 4, starting at 6 skips one and starting
    // at 4 collides. The third case alters only the line after the list's closing bracket, which
    // shows that the end is found by what follows it. The last two keep the right first index, so
    // only the symbols can cause the refusal.
    const Case cases[] = {
        { "first index after a gap", juceDsp, PortTurtle::describePorts (processor, 6), 6 },
        { "first index on a wrapper port", juceDsp, PortTurtle::describePorts (processor, 4), 4 },
        { "no port list end", juce::String (juceDsp).replace ("\topts:supportedOption", "\tlv2:extra"), PortTurtle::describePorts (processor, 5), 5 },
        { "a symbol the wrapper uses", juceDsp, { "\t\tlv2:index 5 ;\n\t\tlv2:symbol \"enabled\" ;\n" }, 5 },
        { "one symbol twice", juceDsp, { "\t\tlv2:symbol \"x\" ;\n", "\t\tlv2:symbol \"x\" ;\n" }, 5 },
    };
    for (const auto& c : cases)
        EXPECT_FALSE (PortTurtle::withPorts (c.dsp, c.ports, c.first).has_value()) << c.name;
}

// An LV2 symbol has only ASCII letters, digits and underscores and may not start with a digit.
// Other characters become underscores, a leading digit gets one in front, and an empty id still
// yields a symbol.
TEST (PortTurtle, SymbolsAreLv2Symbols)
{
    // The last id holds one character of two UTF-8 bytes and gives one underscore, so the
    // replacement works on characters, not bytes.
    const std::pair<const char*, const char*> cases[] = {
        { "preamp_eq_b1_db", "preamp_eq_b1_db" }, { "in-trim 2", "in_trim_2" }, { "2x", "_2x" }, { "", "_" }, { "gr\xc3\xbcn", "gr_n" },
    };
    for (const auto& [id, symbol] : cases)
        EXPECT_EQ (PortTurtle::symbolFor (juce::String::fromUTF8 (id)), symbol) << id;
}

// The amps take MIDI through the wrapper's atom input: hosts route MIDI only to a port that
// lists MIDI events, and only the input may list them (the output sends none).
TEST (PortTurtle, MidiEventsAreListedOnTheAtomInputAlone)
{
    // The input's list has two entries and the output's one, so the two ports differ in the text
    // that follows patch:Message.
    const juce::String atomPorts = "\tlv2:port [\n"
                                   "\t\ta lv2:InputPort , atom:AtomPort ;\n\t\tatom:bufferType atom:Sequence ;\n"
                                   "\t\tatom:supports\n\t\t\tpatch:Message ,\n\t\t\ttime:Position ;\n"
                                   "\t\tlv2:designation lv2:control ;\n\t\tlv2:index 2 ;\n\t\tlv2:symbol \"in\" ;\n"
                                   "\t] , [\n\t\ta lv2:OutputPort , atom:AtomPort ;\n\t\tatom:bufferType atom:Sequence ;\n"
                                   "\t\tatom:supports\n\t\t\tpatch:Message ;\n\t\tlv2:index 3 ;\n\t\tlv2:symbol \"out\" ;\n"
                                   "\t] ;\n";
    const auto text = PortTurtle::withMidiInput (atomPorts);
    ASSERT_TRUE (text.has_value());
    // This replace touches the input alone: there patch:Message ends in a comma, in the output's
    // list in a semicolon. Comparing the whole text also proves that the output gained nothing.
    EXPECT_EQ (*text, atomPorts.replace ("\t\tatom:supports\n\t\t\tpatch:Message ,\n",
                                         "\t\tatom:supports\n\t\t\tmidi:MidiEvent ,\n\t\t\tpatch:Message ,\n"));
    // A text that already lists MIDI comes back as it was, not refused and not given a second
    // entry.
    EXPECT_EQ (PortTurtle::withMidiInput (*text), text) << "listed once";

    struct Case
    {
        const char* name;
        juce::String dsp;
    };
    // The first case shows that the input is found by its symbol. In the second the output still
    // has a supports list, which must not be taken in place of the missing one. The third cuts the
    // text before the input's closing bracket, so the port has no end.
    const Case refused[] = {
        { "no atom input", atomPorts.replace ("\"in\"", "\"control\"") },
        { "an input without a supports list", atomPorts.replace ("\t\tatom:supports\n\t\t\tpatch:Message ,\n\t\t\ttime:Position ;\n", "") },
        { "an input not closed", atomPorts.upToFirstOccurrenceOf ("\t]", false, false) },
    };
    for (const auto& c : refused)
        EXPECT_FALSE (PortTurtle::withMidiInput (c.dsp).has_value()) << c.name;
}
