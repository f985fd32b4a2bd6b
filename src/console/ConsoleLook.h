#pragma once

#include "face/Ink.h"

#include <juce_graphics/juce_graphics.h>

namespace tonewell::face
{
// The art and lettering colours a product hands its console. The images are owned by the
// product editor and must outlive the console.
struct ConsoleLook
{
    // A knob's pointer: span and width as fractions of the knob's radius.
    struct Pointer
    {
        float inner = 0, outer = 0, width = 0;
    };

    const juce::Image* drive = nullptr;     // never null in use
    Pointer drivePointer;
    const juce::Image* tone = nullptr;      // never null in use
    Pointer tonePointer;
    const juce::Image* sliderCap = nullptr; // never null in use
    const juce::Image* faderCap = nullptr;  // never null in use
    const juce::Image* lamps[4] = {};       // null: a drawn lamp
    juce::String mark;                      // SVG text of the product's mark
    juce::String midiText;                  // the product's MIDI command list
    juce::Colour handLight;
    Ink ink;
    juce::Colour emblemGlow;
};
} // namespace tonewell::face
