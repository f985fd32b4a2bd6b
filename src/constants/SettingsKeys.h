#pragma once

#include <juce_core/juce_core.h>

// The keys of the per-product settings file: preferences that belong to the installation,
// not to a sound. Each constant is named exactly as the key it stands for, and is built
// during static initialisation before any code reads a setting.
namespace tonewell::keys
{
extern const juce::Identifier show_demo_player;   // bool, default false
extern const juce::Identifier eq_row_on_top;      // bool, default false
extern const juce::Identifier show_spectra;       // bool, default true
extern const juce::Identifier view_lit_by_guitar; // bool, default from the product record
extern const juce::Identifier tuner_floor_db;     // int dBFS: -80, -70, -60, -50
extern const juce::Identifier tuner_reference_hz; // int Hz: 432, 436..445
extern const juce::Identifier tuner_display;      // int: 0 needle, 1 strobe
extern const juce::Identifier tuner_tuning;       // text: a tuning id
extern const juce::Identifier hum_mains;          // text: "off", "50", "60", "auto"
extern const juce::Identifier hum_last_on;        // text: "50", "60", "auto"
extern const juce::Identifier irs_gathered;       // bool, default false
extern const juce::Identifier hum_width_playing;  // number Hz: 0.25, 0.5, 1, 2, 4
extern const juce::Identifier hum_width_quiet;    // number Hz: 1, 3, 6
extern const juce::Identifier hum_up_to;          // number Hz: 1200, 2000, 3200, 4800, 6400
} // namespace tonewell::keys
