#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace tonewell::params
{
// Adds `delta` to the saved value of the parameter `id` in a "state" tree, clamped to
// lo..hi; a tree without that parameter is left alone.
void offsetParam (juce::ValueTree& state, const char* id, float delta, float lo, float hi);
} // namespace tonewell::params
