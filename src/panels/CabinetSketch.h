#pragma once

#include "panels/CabPicker.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tonewell
{
// The drawn cabinet of the cabinet block: the box of the current catalogue's kind
// `kindIndex` (-1: none) with `setup`, right- and bottom-aligned, every kind at one scale,
// at 85 % opacity. The owner writes both fields and repaints. Message thread only.
class CabinetSketch : public juce::Component
{
public:
    ~CabinetSketch() override;
    void paint (juce::Graphics&) override;

    int32_t kindIndex = -1;
    cabir::CabPicker::Setup setup;
};
} // namespace tonewell
