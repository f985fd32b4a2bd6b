#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace tonewell::presetChecks
{
// The largest preset file read, and how many impulse responses one may carry (a preset
// refers to one; the rest leaves room for states with more). The rig's and the amps'
// presets share them.
constexpr juce::int64 maxFileBytes = 64 * 1024 * 1024;
constexpr int maxEmbeddedIrs = 4;

// Why the embedded responses of a preset cannot be taken, as a sentence in plain words;
// empty when they can. Each must pass the IR file check.
juce::String embeddedIrProblem (const juce::ValueTree& tree);
} // namespace tonewell::presetChecks
