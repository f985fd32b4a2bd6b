#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tonewell::face
{
// The pictures of a web-face poster, at twice the 1672 x 941 stage. Message thread (they
// paint components).
struct PosterPicture
{
    // The stage component painted over its own bounds at scale 2 on a clear image.
    static juce::Image photograph (juce::Component& stage);
    // The world's picture stretched over twice the window (nothing when either is empty),
    // the face on top: the live and still variants.
    static juce::Image compose (const juce::Image& face, const juce::Image& world, juce::Rectangle<float> window);
    // The face alone on a clear image of its size: the hole variant.
    static juce::Image hole (const juce::Image& face);
};
} // namespace tonewell::face
