#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace tonewell::face
{
// The effects a face's effect menu is opened for.
enum class Effect
{
    delay = 0,
    phaser = 1,
    reverb = 2
};

// Applies the item chosen in an effect menu: the place items (9001 before the cabinet, 9002
// after) of the delay and reverb as one gesture, delay divisions 1..13 through
// `setDivision` (the console's division binding, given the index), reverb types 1..6. The
// phaser's items act themselves; id 0 (dismissed) and unknown ids do nothing. The caller
// drops results that arrive after its editor is gone. Message thread.
void applyEffectChoice (juce::AudioProcessorValueTreeState& state, Effect effect, int id, const std::function<void (int)>& setDivision);
} // namespace tonewell::face
