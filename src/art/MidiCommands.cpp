/*
 * Builds a product's command sheet from its channel list, so that program numbers follow the
 * list's order; a product without channels gets an empty text.
 */
#include "art/MidiCommands.h"

namespace tonewell::art
{
juce::StringArray channelNames (const juce::String& product)
{
    if (product == "BrassLarkAmp")
        return { "Crunch", "Crunch Turbo", "Hi-Gain", "Hi-Gain Turbo" };
    if (product == "TinFinchAmp" || product == "CopperWrenAmp")
        return { "Clean", "Clean Turbo", "Crunch", "Crunch Turbo", "Hi-Gain", "Hi-Gain Turbo" };
    if (product == "MossdenAmp")
        return { "Clean", "Edge", "Crunch", "Hi-Gain" };
    if (product == "MorrowgateAmp")
        return { "Clean", "Dirty" };
    return {};
}

juce::String midiCommands (const juce::String& product)
{
    const auto channels = channelNames (product);
    if (channels.isEmpty())
        return {};

    // True for the products whose channels come in plain and Turbo pairs; a change to those names
    // in channelNames needs a matching change here.
    const bool twins = product == "BrassLarkAmp" || product == "TinFinchAmp" || product == "CopperWrenAmp";
    juce::String text;
    text << "PROGRAM CHANGE\n";
    // Programs count from 0: MorrowgateAmp gets PC 0 CLEAN and PC 1 DIRTY.
    for (int i = 0; i < channels.size(); ++i)
        text << "PC " << i << "\t" << channels[i].toUpperCase() << "\n";
    // The CC 23 label is chosen apart from twins: CopperWrenAmp reads TURBO and GAIN, MossdenAmp
    // BOOST and DRIVE.
    text << "\n"
         << "CONTROL CHANGE\n"
         << "CC 20\t" << (twins ? "TURBO" : "BOOST") << "\n"
         << "CC 21\tHIGH-PASS\n"
         << "CC 22\tLOW-PASS\n"
         << "CC 23\t" << (product == "CopperWrenAmp" || product == "MorrowgateAmp" ? "GAIN" : "DRIVE") << "\n"
         << "CC 24\tBASS\n"
         << "CC 25\tMIDDLE\n"
         << "CC 26\tTREBLE\n"
         << "\n"
         << "Commands are taken on every MIDI channel.\n"
         << "Switches turn on above 63 and off at 63 or below; knobs follow the value from 0 to 127, with 64 at their middle.\n"
         << "A program change beyond the last channel is ignored.\n";
    return text;
}
} // namespace tonewell::art
