#pragma once

#include "processor/ParameterLayout.h"
#include "products/Channels.h"

namespace tonewell::channels
{
// Adds the product's channel choice parameter ("Channel", one choice per channel).
void addChannelParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const Channels& channels);

// Takes the shared layout's defaults from the table's default channel.
void applyDefaults (const Channels& channels, params::LayoutDefaults& defaults);
} // namespace tonewell::channels
