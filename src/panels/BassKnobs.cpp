/*
 * Builds the blend rail only where its parameter exists, then puts it on a block frame and gives
 * it a click menu.
 */
#include "panels/BassKnobs.h"

#include "editor/BlockFrame.h"
#include "editor/BlockMenus.h"

namespace tonewell
{
std::unique_ptr<BassKnobs> BassKnobs::make (juce::AudioProcessorValueTreeState& state)
{
    if (auto* blend = state.getParameter ("amp_blend_wet"))
        return std::make_unique<BassKnobs> (state, *blend);
    return nullptr;
}

BassKnobs::BassKnobs (juce::AudioProcessorValueTreeState& s, juce::RangedAudioParameter& parameter)
    : state (s), blend (parameter, nullptr, 0.0f, 1.0f, false)
{
    bass::asBassAmount (blend, "BLEND");
    blend.setTooltip ("BLEND: 100% AMP, 0% CLEAN LOWS");
}

void BassKnobs::addTo (BlockFrame& frame)
{
    // The callback keeps a bare this, so the object must stay at its address while the rail can be
    // clicked.
    blend.onClick = [this] (juce::Point<int>) { bass::open (state, &blend, "AMP"); };
    frame.addAndMakeVisible (blend);
}
} // namespace tonewell
