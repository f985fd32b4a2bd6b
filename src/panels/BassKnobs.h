#pragma once

#include "editor/GuardRail.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace tonewell
{
class BlockFrame;

// The device block's extra control in bass products: the BLEND rail between the amp and the
// clean lows ("amp_blend_wet"), whose popup click opens the AMP station's options menu.
// Message thread only; lives as long as the block that shows it.
class BassKnobs
{
public:
    // Null when the parameter state has no blend parameter (guitar products).
    static std::unique_ptr<BassKnobs> make (juce::AudioProcessorValueTreeState& state);

    BassKnobs (juce::AudioProcessorValueTreeState& state, juce::RangedAudioParameter& blend);

    // Shows the rail on the block.
    void addTo (BlockFrame& frame);

    juce::AudioProcessorValueTreeState& state;
    GuardRail blend;
};
} // namespace tonewell
