/*
 * Converts GL readback bytes to a JUCE image, flipping the rows and ignoring the source alpha.
 */
#include "gl/PixelImage.h"

namespace tonewell::gl
{
juce::Image imageFromPixels (const std::vector<uint8_t>& rgba, int width, int height)
{
    // Dividing avoids an overflowing product: 100 x 50 needs 20000 bytes, and 20000 / 4 / 100 =
    // 50.
    if (width < 1 || height < 1 || rgba.size() / 4 / (size_t) width < (size_t) height)
        return {};

    juce::Image image (juce::Image::ARGB, width, height, false);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
    {
        // GL's last row is the image's top one, so y = 0 reads row height - 1.
        const auto* source = rgba.data() + (size_t) (height - 1 - y) * (size_t) width * 4;
        auto* row = reinterpret_cast<juce::uint32*> (pixels.getLinePointer (y));
        for (int x = 0; x < width; ++x, source += 4)
            row[x] = 0xff000000u | ((juce::uint32) source[0] << 16) | ((juce::uint32) source[1] << 8) | source[2];
    }
    return image;
}
} // namespace tonewell::gl
