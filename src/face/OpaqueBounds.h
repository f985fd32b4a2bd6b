#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

namespace tonewell::face
{
// Bounds of the pixels with alpha above 128 (every pixel of an RGB image; the channel of a
// single-channel one); (0, 0, 0, 0) for a null image or one without such pixels.
// Remembered per image: an entry lives only as long as the image's pixel data and is
// dropped when the pixels are written, so a new image at reused storage is measured afresh.
// Painting threads may call it; entries are guarded by one mutex.
juce::Rectangle<float> opaqueBounds (const juce::Image& image);

// The same rectangle, measured afresh on every call.
juce::Rectangle<float> alphaBounds (const juce::Image& image);

// Entries the memo holds now (for tests), and the most it ever holds.
std::size_t opaqueBoundsMemoSize();
constexpr std::size_t opaqueBoundsMemoLimit = 512;
} // namespace tonewell::face
