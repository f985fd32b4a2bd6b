#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace tonewell::gl
{
// An opaque ARGB image of RGBA bytes read back from GL (rows bottom up); a null image when
// the size is below 1 or the bytes do not fill it.
juce::Image imageFromPixels (const std::vector<uint8_t>& rgba, int width, int height);
} // namespace tonewell::gl
