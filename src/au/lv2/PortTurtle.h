#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <optional>

namespace tonewell::au::lv2
{
// The Turtle of the parameter ports, spliced into the plug-in description JUCE's wrapper
// writes. JUCE lists the parameters as patch properties; hosts show those without their
// values (Ardour keeps 0.0 for each and saves none), so the properties are taken out and
// the same parameters become input control ports.
class PortTurtle final
{
public:
    // The port entries ("a lv2:InputPort , lv2:ControlPort ; ..."), one per ported
    // parameter, numbered from `firstIndex`, each without its enclosing brackets.
    static juce::StringArray describePorts (juce::AudioProcessor& processor, std::uint32_t firstIndex);

    // JUCE's dsp.ttl text without its patch:writable and patch:readable lists and with the
    // ports added to the plug-in's lv2:port list. Empty when the text is not laid out as
    // expected or its last port index is not `firstIndex - 1`.
    static std::optional<juce::String> withPorts (const juce::String& dsp, const juce::StringArray& ports, std::uint32_t firstIndex);

    // The same text with MIDI events listed first among what the wrapper's atom input
    // ("in") supports, so that hosts route MIDI to it (the wrapper hands every MIDI event
    // of that port to the processor). A text that lists them already is returned as it is;
    // empty when the port is not laid out as expected.
    static std::optional<juce::String> withMidiInput (const juce::String& dsp);

    // Rewrites the dsp.ttl of the bundle that holds `library` for `processor`, with MIDI
    // input when `midiInput`.
    static juce::Result rewriteBundle (const juce::File& library, juce::AudioProcessor& processor, bool midiInput);

    // A port symbol for a parameter ID: letters, digits and '_', not starting with a digit.
    static juce::String symbolFor (const juce::String& parameterId);
};
} // namespace tonewell::au::lv2
