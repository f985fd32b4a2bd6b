#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace tonewell::face
{
class Console;

// The value forms of the amp web-face document. Objects keep their keys in the order
// written; single-precision inputs are written as their exact double widening (0.1f is
// 0.10000000149011612). Pure, any thread, except paramJson (message thread: it reads the
// console's processor).
juce::var rectJson (juce::Rectangle<float> box);
juce::var pointJson (juce::Point<float> point);
juce::var rectsJson (const juce::Rectangle<float> (&boxes)[3]);
juce::var pointsJson (const juce::Point<float>* first, const juce::Point<float>* end);
// "#rrggbbaa", lower-case, alpha last: 0x0f0a0b0c is "#0a0b0c0f".
juce::var colourJson (std::uint32_t argb);
juce::var colourJson (juce::Colour colour);
juce::var ringJson (float inner, float outer, float width);
// {"param", "value", "min", "max"}; no range when the processor has no such parameter.
juce::var paramJson (const Console& console, const juce::String& id, float value);

// How long the emblem's light spring takes from rest at 0 to 0.95, in 1/60 s steps summed
// in single precision, at most the first sum not below 5 s.
float riseSeconds (float stiffness, float damping);

// A poster's files: its live set (or its still set when no live frame was drawn), its
// still set and its hole set.
juce::var posterEntry (const juce::String& name, bool live);

// The "posterWindow" sentence for liveCount live posters out of posterCount.
juce::String posterWindowText (int liveCount, int posterCount, const juce::String& liveText);
} // namespace tonewell::face
