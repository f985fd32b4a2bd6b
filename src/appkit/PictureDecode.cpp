#include "appkit/PictureDecode.h"

#include <webp/decode.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace tonewell
{
namespace
{
bool sizeAllowed (juce::int64 width, juce::int64 height)
{
    return width >= 1 && height >= 1 && width <= largestPictureSide && height <= largestPictureSide
           && width * height <= largestPicturePixels;
}

int bigEndian16 (const std::uint8_t* p) { return (p[0] << 8) | p[1]; }
juce::int64 bigEndian32 (const std::uint8_t* p)
{
    return ((juce::int64) p[0] << 24) | ((juce::int64) p[1] << 16) | ((juce::int64) p[2] << 8) | (juce::int64) p[3];
}

// The frame size of a JPEG: the first start-of-frame marker after the segments before it.
bool jpegSize (const std::uint8_t* b, size_t size, int& width, int& height)
{
    size_t at = 2;
    while (at + 4 <= size)
    {
        if (b[at] != 0xff)
            return false;
        const int marker = b[at + 1];
        if (marker == 0xff)
        {
            ++at; // fill byte
            continue;
        }
        if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
        {
            at += 2;
            continue;
        }
        const size_t length = (size_t) bigEndian16 (b + at + 2);
        const bool startOfFrame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (startOfFrame)
        {
            if (at + 9 > size)
                return false;
            height = bigEndian16 (b + at + 5);
            width = bigEndian16 (b + at + 7);
            return true;
        }
        if (length < 2)
            return false;
        at += 2 + length;
    }
    return false;
}
} // namespace

juce::Image decodeWebp (const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return {};
    WebPBitstreamFeatures features;
    if (WebPGetFeatures (static_cast<const std::uint8_t*> (data), size, &features) != VP8_STATUS_OK)
        return {};
    if (features.has_animation || ! sizeAllowed (features.width, features.height))
        return {};

    const int width = features.width, height = features.height;
    const size_t stride = (size_t) width * 4;
    const size_t bytes = stride * (size_t) height;
    // Not zero-filled: the decoder writes every byte, and a refused file touches few pages.
    std::unique_ptr<std::uint8_t[]> pixels (new (std::nothrow) std::uint8_t[bytes]);
    if (pixels == nullptr)
        return {};
    if (WebPDecodeBGRAInto (static_cast<const std::uint8_t*> (data), size, pixels.get(), bytes, (int) stride) == nullptr)
        return {};

    juce::Image image (juce::Image::ARGB, width, height, false);
    const juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
    {
        const std::uint8_t* in = pixels.get() + (size_t) y * stride;
        auto* row = out.getLinePointer (y);
        for (int x = 0; x < width; ++x, in += 4)
        {
            const std::uint32_t a = in[3];
            std::uint8_t px[4] = { 0, 0, 0, 0 };
            if (a == 255)
                std::memcpy (px, in, 4);
            else if (a != 0)
            {
                for (int c = 0; c < 3; ++c)
                    px[c] = (std::uint8_t) ((in[c] * a + 127) >> 8);
                px[3] = (std::uint8_t) a;
            }
            auto* target = reinterpret_cast<juce::PixelARGB*> (row + x * out.pixelStride);
            target->setARGB (px[3], px[2], px[1], px[0]);
        }
    }
    return image;
}

bool declaredPictureSize (const void* data, size_t size, int& width, int& height)
{
    const auto* b = static_cast<const std::uint8_t*> (data);
    if (b == nullptr)
        return false;
    static const std::uint8_t png[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
    if (size >= 24 && std::memcmp (b, png, 8) == 0 && std::memcmp (b + 12, "IHDR", 4) == 0)
    {
        const auto w = bigEndian32 (b + 16), h = bigEndian32 (b + 20);
        if (w > largestPictureSide || h > largestPictureSide)
        {
            width = height = 0; // beyond any limit: refused by the caller's size check
            return true;
        }
        width = (int) w;
        height = (int) h;
        return true;
    }
    if (size >= 10 && (std::memcmp (b, "GIF87a", 6) == 0 || std::memcmp (b, "GIF89a", 6) == 0))
    {
        width = b[6] | (b[7] << 8);
        height = b[8] | (b[9] << 8);
        return true;
    }
    if (size >= 4 && b[0] == 0xff && b[1] == 0xd8)
        return jpegSize (b, size, width, height);
    return false;
}

juce::Image decodePicture (const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return {};
    if (auto image = decodeWebp (data, size); image.isValid())
        return image;
    int width = 0, height = 0;
    if (! declaredPictureSize (data, size, width, height) || ! sizeAllowed (width, height))
        return {};
    auto image = juce::ImageFileFormat::loadFrom (data, size);
    // A GIF's frames may be larger than its screen; keep to the limits whatever came out.
    if (! image.isValid() || ! sizeAllowed (image.getWidth(), image.getHeight()))
        return {};
    return image;
}
} // namespace tonewell
