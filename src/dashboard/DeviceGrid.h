#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace tonewell::brasslark
{
// What a software-rendered Graphics does to a picture drawn now: the transform from its user
// space to the target's pixels, the resampling quality and the opacity in force. Lets a
// painter keep a picture already resampled onto the target's pixel grid and copy it 1:1.
struct DeviceGrid
{
    juce::AffineTransform toPixels;
    juce::Graphics::ResamplingQuality quality = juce::Graphics::mediumResamplingQuality;
    juce::uint8 opacity = 255;
};

// Empty when `g` draws through anything but JUCE's software renderer (an OpenGL context).
// The caller's thread, while `g` is in use.
std::optional<DeviceGrid> deviceGridOf (juce::Graphics& g);
} // namespace tonewell::brasslark
