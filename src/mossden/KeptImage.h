#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace tonewell::mossden
{
// A component's still drawing kept as an image at the paint's pixel scale and the component's
// size: drawn once for a key (what the drawing shows) and copied one image pixel to one
// screen pixel while the key, the scale and the size hold. Message thread.
class KeptImage
{
public:
    // Copies the kept image into `g` (component units, `width` x `height`), first drawing it
    // through `draw` (component units too) when the key, the scale or the size changed.
    void paint (juce::Graphics& g, int width, int height, int key, const std::function<void (juce::Graphics&)>& draw);

    // How many times the image was drawn.
    int renders = 0;

private:
    juce::Image image;
    int keptKey = 0;
    float keptScale = 0;
    int keptWidth = 0, keptHeight = 0;
};
} // namespace tonewell::mossden
