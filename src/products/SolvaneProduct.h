#pragma once

#include "processor/Product.h"
#include "products/Channels.h"

namespace tonewell::solvane
{
const channels::Channels& channels();
const Product& product();

// The channel parameter, the compressor (started from the default channel) and the phaser.
void addParameters (const Product& product, juce::AudioProcessorValueTreeState::ParameterLayout& layout);
void applyDefaults (const Product& product, params::LayoutDefaults& defaults);
} // namespace tonewell::solvane
