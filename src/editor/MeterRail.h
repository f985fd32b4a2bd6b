#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Drawing of a level rail's lit part and of a rail's grip, shared by the level columns and
// the blocks' rails. Message thread.
namespace tonewell::meterrail
{
// Fills the part of `area` from `topY` down with the rail's gradient (hotter stops when
// `heat`); the colours belong to rail heights, not to the lit length.
void drawLevel (juce::Graphics& g, bool heat, juce::Rectangle<float> area, float topY);

// A 22 px labelled grip box centred on `centreY`.
void drawRail (juce::Graphics& g, const juce::String& text, juce::Colour colour, bool highlighted, float x, float width,
               float centreY, float fontHeight);

// The grip colour moved 20 % toward white (alpha kept).
juce::Colour highlight (juce::Colour colour) noexcept;

// What a typed grip value keeps: the text before the first ":", reduced to digits, point
// and signs. Empty when nothing usable was typed.
juce::String typedNumber (const juce::String& text);
} // namespace tonewell::meterrail
