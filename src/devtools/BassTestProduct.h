/*
 * Builds a bass product out of the rig's record by marking it as bass and giving it a hook that
 * adds the bass parameters to the processor's layout. Three small helpers turn an id, a range or
 * list and a default into a parameter, and addBassParameters calls them for one block after
 * another. The record is made on first use and shared by all callers. The ids have to be unique
 * within the layout they join, and code that looks a parameter up depends on their exact spelling.
 */
#pragma once

// The test bass product: the rig's record marked bass, with the layout addition that
// declares the bass blocks' parameters (no product of the system is a bass product).
#include "processor/Product.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace tonewell::devtools
{
namespace bassdetail
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

// The id doubles as the display name. The default is given in the parameter's own units, not
// normalised, and has to lie between low and high: octave_tone_hz, for example, starts at 200 in a
// range of 50 to 500.
inline void addFloat (Layout& layout, const char* id, float low, float high, float value)
{
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, id, juce::NormalisableRange<float> (low, high), value));
}

inline void addBool (Layout& layout, const char* id, bool value)
{
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, id, value));
}

// The default is an index into the choices, counted from 0, so reordering a list changes what it
// means: 2 for comp_character is Opto.
inline void addChoice (Layout& layout, const char* id, juce::StringArray choices, int value)
{
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 1 }, id, choices, value));
}
} // namespace bassdetail

// The bass blocks' parameters, as a bass product's layout hook declares them.
inline void addBassParameters (const Product&, juce::AudioProcessorValueTreeState::ParameterLayout& layout)
{
    using namespace bassdetail;
    addBool (layout, "comp_on", true);
    // The compressor is the one block here that starts as not present; octave, filter, chorus,
    // delay and reverb start as present.
    addBool (layout, "comp_present", false);
    addFloat (layout, "comp", 0.0f, 1.0f, 0.0f);
    addChoice (layout, "comp_attack", { "Slow", "Med", "Fast" }, 1);
    addChoice (layout, "comp_release", { "Auto", "Fast", "Slow" }, 0);
    addChoice (layout, "comp_character", { "Smooth", "Punchy", "Opto", "FET", "Squash" }, 2);
    addBool (layout, "octave_on", true);
    addBool (layout, "octave_present", true);
    addFloat (layout, "octave", 0.0f, 1.0f, 0.0f);
    addFloat (layout, "octave_tone_hz", 50.0f, 500.0f, 200.0f);
    addBool (layout, "filter_on", true);
    addBool (layout, "filter_present", true);
    addFloat (layout, "filter", 0.0f, 1.0f, 0.0f);
    addChoice (layout, "filter_mode", { "LP", "BP" }, 0);
    addChoice (layout, "filter_direction", { "Up", "Down" }, 0);
    addFloat (layout, "filter_resonance", 0.5f, 12.0f, 4.0f);
    addChoice (layout, "filter_range", { "Low", "Mid", "High" }, 1);
    addBool (layout, "filter_keep_lows", true);
    addFloat (layout, "filter_keep_hz", 80.0f, 300.0f, 150.0f);
    addFloat (layout, "filter_release_ms", 30.0f, 1000.0f, 120.0f);
    addBool (layout, "chorus_on", true);
    addBool (layout, "chorus_present", true);
    addFloat (layout, "chorus", 0.0f, 1.0f, 0.0f);
    addFloat (layout, "chorus_rate_hz", 0.1f, 5.0f, 0.8f);
    addFloat (layout, "chorus_crossover_hz", 100.0f, 1000.0f, 300.0f);
    // Index 0 is 5 Str, while the frequencies below start with the id ending in 4, so the index
    // does not follow the order of the ids.
    addChoice (layout, "bass_hpf", { "5 Str", "4 Str" }, 0);
    addBool (layout, "bass_hpf_on", true);
    addFloat (layout, "bass_hpf_hz_4", 20.0f, 80.0f, 40.0f);
    addFloat (layout, "bass_hpf_hz_5", 20.0f, 60.0f, 30.0f);
    addChoice (layout, "bass_lpf", { "Fingers", "Slap" }, 0);
    addBool (layout, "bass_lpf_on", false);
    addFloat (layout, "bass_lpf_hz_fingers", 2000.0f, 12000.0f, 5000.0f);
    addFloat (layout, "bass_lpf_hz_slap", 2000.0f, 12000.0f, 9000.0f);
    // Runs from 0 to 100, unlike the block amounts above, which run from 0 to 1.
    addFloat (layout, "cab_mix", 0.0f, 100.0f, 100.0f);
    addBool (layout, "delay_present", true);
    addBool (layout, "reverb_present", true);
}

// The processor keeps a reference to its record, so the record lives for the whole run.
inline const Product& bassProduct()
{
    // The lambda runs once, on the first call, and changes a copy, so the rig's own record stays
    // as it is.
    static const Product record = [] {
        Product p = rigProduct();
        p.name = "Test Bass";
        p.isBass = 1;
        p.extendLayout = addBassParameters;
        return p;
    }();
    return record;
}
} // namespace tonewell::devtools
