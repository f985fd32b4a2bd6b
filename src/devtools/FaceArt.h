#pragma once

#include <juce_graphics/juce_graphics.h>

// Small generated art for showing the amp faces' controls without art files: shaded, lit
// sprites with transparent margins, the same every run.
namespace tonewell::devtools::faceart
{
juce::Image knob (int size);      // a knurled metal knob seen from above
juce::Image plate (int length);   // a slider plate (drawn lying along x; sliders turn it)
juce::Image faderCap (int width); // a ribbed fader cap
juce::Image lamp (int size, juce::Colour colour);
} // namespace tonewell::devtools::faceart
