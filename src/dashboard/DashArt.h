#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tonewell
{
struct ProductSpec;
}

namespace tonewell::brasslark
{
// One dashboard amp's pictures, each an ARGB image, null when its file is missing or cannot
// be decoded. Loaded once per product into a process-wide cache and never changed, so every
// holder may keep a reference for the life of the process.
struct DashArt
{
    juce::Image dashboard; // patched where the product's layout asks for it
    juce::Image knobDrive, knobTone, socket;
    juce::Image keyFrameLeft, keyFrameCell, keyFrameRight;
    juce::Image lever, leverGlow;
    juce::Image sliderCap, faderCap, faderCapLight;
    juce::Image toggleUp, toggleDown, keyUp, keyDown, turboUp, turboDown;
    juce::Image emblem;
    juce::Image lamps[4];
};

// The product's pictures, read on the first call for its name (under the cache's lock) and
// returned unchanged by every later call. Any thread; callers use the message thread.
const DashArt& dashArt (const ProductSpec& spec);

// An optional file of the product's art folder as ARGB; null when it is not there. Not cached.
juce::Image optionalArt (const ProductSpec& spec, const char* fileName);

// The product's still picture of its world ("still.jpg"); null when it has none. Not cached.
juce::Image stillPicture (const ProductSpec& spec);

// The text of the product's "mark.svg"; empty when it has none or it cannot be drawn. Not
// cached.
juce::String markFile (const ProductSpec& spec);

// Covers a disc of the dashboard picture (centre and diameter in stage units) with texture
// cloned from a stage rectangle of the same picture, mirrored for the disc's lower half,
// with a feathered edge two pixels wide. The picture's scale to the stage is its width / 1672.
juce::Image patchedDashboard (const juce::Image& dashboard, juce::Point<float> centre, juce::Rectangle<float> source, float diameter);
} // namespace tonewell::brasslark
