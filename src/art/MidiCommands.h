#pragma once

#include <juce_core/juce_core.h>

// The text of a product's "midi.txt": the MIDI commands its face answers, as headings,
// TAB-separated command rows and notes ending in a full stop, the form the MIDI panel lays out.
namespace tonewell::art
{
// The channel names of an amp product in channel order; empty for an unknown product.
juce::StringArray channelNames (const juce::String& product);

juce::String midiCommands (const juce::String& product);
} // namespace tonewell::art
