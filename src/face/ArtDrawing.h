#pragma once

#include <juce_graphics/juce_graphics.h>

// Art sprites carry transparent margins: these helpers fit an image by its visible pixels
// (opaque bounds), never by its full size. Message thread; the opacity is left at 1.
namespace tonewell::face
{
// Draws the image so that its opaque bounds fit the box, centred. Nothing for a null image
// or one without visible pixels.
void drawArt (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> box);

// Draws a slider plate or fader cap centred on a point: its visible width becomes `size`,
// its height is scaled by `squash` more, turned by `angle` radians (clockwise on screen).
// Without an image, a grey 0.4 size x size rounded bar stands in.
void drawPlate (juce::Graphics& g, const juce::Image& image, juce::Point<float> centre, float size, float angle,
                float squash);

// The hover outline of a plate drawn by drawPlate; nothing without an image or a colour.
void drawPlateOutline (juce::Graphics& g, const juce::Image& image, juce::Colour colour, juce::Point<float> centre,
                       float size, float angle, float squash);
} // namespace tonewell::face
