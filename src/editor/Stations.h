#pragma once

#include "chain/StationTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace tonewell
{
struct Product;

// What the editor knows about the chain's stations beyond the chain's own table: which a
// product has, which are switched in now, their order once DELAY or REVERB moved behind
// the cabinet, and the faceplate width the present blocks need. Message thread.
namespace stations
{
// The layout strip draws AMP and CAB IR in the warm colour.
bool warm (int station) noexcept;

// Whether the product has the station at all.
bool allowed (const Product& product, int station) noexcept;

// A presence switch counts as in when it does not exist or is above 0.5.
bool switchedIn (const juce::AudioProcessorValueTreeState& tree, const char* presentId);

// Whether the station takes part in the chain now.
bool present (const Product& product, const juce::AudioProcessorValueTreeState& tree, int station);

// The smallest faceplate design width for the blocks that are switched in.
int minimumWidth (const Product& product, const juce::AudioProcessorValueTreeState& tree);

// Stations 0..14 in chain order, DELAY and REVERB moved behind CAB IR when their place
// parameters exist and are above 0.5.
std::vector<int> chainOrder (const juce::AudioProcessorValueTreeState& tree);

// Width the device block keeps for its impulse-response details line, from the UI font.
int irInfoWidth();
} // namespace stations
} // namespace tonewell
