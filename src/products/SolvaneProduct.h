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

// The cabin console when the product's art is installed, else the missing-data screen.
// Defined by the cabin console's library, which the products' library links in its
// interface (the record needs its editor).
juce::AudioProcessorEditor* makeSolvaneEditor (ProcessorFace& processor);
} // namespace tonewell::solvane
