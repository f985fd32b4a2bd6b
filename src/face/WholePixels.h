#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tonewell::face
{
// True when `component` reaches the screen unrotated, unscaled and on whole pixels in `g`,
// so an image of its paint, copied 1:1, lands on the very pixels the paint itself would
// touch. Caches of a control's paint are used only then. Message thread.
bool paintsOnWholePixels (const juce::Component& component, juce::Graphics& g);
} // namespace tonewell::face
