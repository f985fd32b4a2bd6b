#pragma once

#include "panels/CabPicker.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tonewell
{
// The drawn cabinet of the cabinet block: the box of the current catalogue's kind
// `kindIndex` (-1: none) with `setup`, right- and bottom-aligned, every kind at one scale,
// at 85 % opacity, never reaching left of `clearLeft`. The owner writes the fields and
// repaints. Message thread only.
class CabinetSketch : public juce::Component
{
public:
    ~CabinetSketch() override;
    void paint (juce::Graphics&) override;

    // Where the box is drawn, in the sketch's pixels; empty without a drawn cabinet.
    juce::Rectangle<float> cabinetBounds() const;

    int32_t kindIndex = -1;
    cabir::CabPicker::Setup setup;
    // The picture under the sketch has words up to here (its description line): the
    // catalogue's scale shrinks rather than draw the box over them.
    float clearLeft = 0.0f;
};
} // namespace tonewell
