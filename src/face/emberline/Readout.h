#pragma once

#include "face/Ink.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tonewell::emberline
{
// One line of text in the face font (0.04 extra kerning): first the ink's shadow copy one
// unit lower (when the shadow has alpha), then the text in the colour.
void drawReadoutText (juce::Graphics& g, const face::Ink& ink, const juce::String& text, juce::Colour colour, juce::Point<float> position,
                      juce::Point<float> size, float fontHeight);

// A one-line text readout that squeezes a text wider than itself instead of cutting it.
// The owner sets the fields and repaints. Message thread.
class Readout : public juce::Component
{
public:
    Readout();
    ~Readout() override;

    juce::Colour colour { 0xffece9f6 };
    bool leftAligned = false;
    juce::Colour shadowOverride; // replaces the ink's shadow when it has alpha
    face::Ink ink;
    float fontHeight = 16.0f;
    juce::String text;

    void paint (juce::Graphics& g) override;
};
} // namespace tonewell::emberline
