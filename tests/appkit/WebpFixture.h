#pragma once

// Pictures for the photo tests: an image encoded as lossless WebP in the test itself, and
// the same as PNG through JUCE's writer.
#include <juce_graphics/juce_graphics.h>

#include <webp/encode.h>

#include <cstdint>
#include <vector>

namespace tonewell::test
{
// Lossless WebP of an image's pixels, unpremultiplied as the format stores them.
inline juce::MemoryBlock encodeWebp (const juce::Image& image)
{
    const int w = image.getWidth(), h = image.getHeight();
    std::vector<std::uint8_t> bgra ((size_t) w * (size_t) h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            auto* px = &bgra[((size_t) y * (size_t) w + (size_t) x) * 4];
            px[0] = c.getBlue();
            px[1] = c.getGreen();
            px[2] = c.getRed();
            px[3] = c.getAlpha();
        }
    std::uint8_t* out = nullptr;
    const size_t size = WebPEncodeLosslessBGRA (bgra.data(), w, h, w * 4, &out);
    juce::MemoryBlock block (out, size);
    WebPFree (out);
    return block;
}

// Raw BGRA bytes (unpremultiplied) as lossless WebP.
inline juce::MemoryBlock encodeWebpBytes (const std::vector<std::uint8_t>& bgra, int w, int h)
{
    std::uint8_t* out = nullptr;
    const size_t size = WebPEncodeLosslessBGRA (bgra.data(), w, h, w * 4, &out);
    juce::MemoryBlock block (out, size);
    WebPFree (out);
    return block;
}

inline juce::MemoryBlock encodePng (const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

inline juce::Image solid (int w, int h, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), colour);
    return image;
}
} // namespace tonewell::test
