/*
 * Copies the plain rig's record, adds a set of phaser parameters to its layout and hands out one
 * of two lasting variants that differ only in the phaser flag.
 */
#pragma once

#include "processor/Product.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace tonewell::test
{
// The rig with the phaser's parameters, with or without the phaser flag: the rig itself has
// no phaser. The processor keeps a reference to its record, so the records live for the
// whole run.
inline const Product& rigWithPhaserParameters (bool hasPhaser)
{
    static const auto make = [] (bool flag) {
        Product p = rigProduct();
        p.name = "Test Phaser";
        p.hasPhaser = flag;
        // Set whatever the flag says, so a test can move the phaser's controls on either record;
        // the assignment replaces any layout hook the copied rig record carried.
        p.extendLayout = [] (const Product&, juce::AudioProcessorValueTreeState::ParameterLayout& layout) {
            const auto id = [] (const char* text) { return juce::ParameterID { text, 1 }; };
            layout.add (std::make_unique<juce::AudioParameterBool> (id ("phaser_on"), "phaser_on", false));
            layout.add (std::make_unique<juce::AudioParameterFloat> (id ("phaser_mix"), "phaser_mix",
                                                                     juce::NormalisableRange<float> (0.0f, 100.0f), 100.0f));
            layout.add (std::make_unique<juce::AudioParameterFloat> (id ("phaser_rate"), "phaser_rate",
                                                                     juce::NormalisableRange<float> (0.05f, 8.0f), 1.0f));
            layout.add (std::make_unique<juce::AudioParameterFloat> (id ("phaser_depth"), "phaser_depth",
                                                                     juce::NormalisableRange<float> (0.0f, 1.0f), 1.0f));
            layout.add (std::make_unique<juce::AudioParameterFloat> (id ("phaser_feedback"), "phaser_feedback",
                                                                     juce::NormalisableRange<float> (0.0f, 0.5f), 0.3f));
            // The plain value of a choice is its index, not its label: 0 picks "4" and 1, the
            // default, picks "6".
            layout.add (std::make_unique<juce::AudioParameterChoice> (id ("phaser_stages"), "phaser_stages",
                                                                      juce::StringArray { "4", "6" }, 1));
            // Starts at index 0, "PRE"; a jump to 1 moves the phaser behind the cabinet.
            layout.add (std::make_unique<juce::AudioParameterChoice> (id ("phaser_place"), "phaser_place",
                                                                      juce::StringArray { "PRE", "POST" }, 0));
        };
        return p;
    };
    // The first call builds both records, whichever one it asks for, and later calls return the
    // same two objects, so references to them stay valid.
    static const Product with = make (true);
    static const Product without = make (false);
    return hasPhaser ? with : without;
}
} // namespace tonewell::test
