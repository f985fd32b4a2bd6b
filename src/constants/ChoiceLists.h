#pragma once

#include <juce_core/juce_core.h>

// The fixed lists of choice names, one definition each for the whole program. The
// parameter layout builds its choice parameters from them, the audio code clamps indices
// against their sizes and the menus show their entries, so an index means the same
// thing everywhere. Built during static initialisation and never changed afterwards.
namespace tonewell
{
extern const juce::StringArray gateMuteAtChoices;    // "Start", "End"
extern const juce::StringArray gateDecayChoices;     // "Normal", "Metal"
extern const juce::StringArray eqStandardChoices;    // "Device Tone", "Universal EQ"
extern const juce::StringArray slopeChoices;         // dB per octave: 6, 12, 18, 24, 48
extern const juce::StringArray factoryIrTitles;      // one title per factory IR row
extern const juce::StringArray stereoModeChoices;    // "Mono", "Stereo", "Stereo Space"
extern const juce::StringArray delayDivisionChoices; // note values, "1/1" to "1/16T"
extern const juce::StringArray placeChoices;         // "PRE", "POST" the cabinet
extern const juce::StringArray reverbTypeChoices;
extern const juce::StringArray compAttackChoices;
extern const juce::StringArray compReleaseChoices; // not in the attack list's order
extern const juce::StringArray compCharacterChoices;
// The bass envelope filter's mode, sweep direction and ranges (the chain's range table order).
extern const juce::StringArray filterModeChoices;
extern const juce::StringArray filterDirectionChoices;
extern const juce::StringArray filterRangeChoices;
} // namespace tonewell
