#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

// Decoding of the photographs that device packs carry. The bytes come from files users
// download, so every decoder here refuses what it cannot read, or what claims a size no
// photograph has, with a null image, never a crash. JUCE's own PNG, JPEG and GIF loaders
// are not used for these bytes: on this platform they crash on damaged files. Any
// thread; no shared state.
namespace tonewell
{
// Largest side and largest pixel count of a picture we agree to decode.
constexpr int largestPictureSide = 16383;
constexpr juce::int64 largestPicturePixels = juce::int64 (8192) * 8192;

// A still WebP picture as a premultiplied ARGB image; null for no data, a damaged or
// animated file, or a side outside 1..16383 (or more pixels than largestPicturePixels).
juce::Image decodeWebp (const void* data, size_t size);

// A pack photograph: WebP, else PNG or JPEG, within the same limits. Null when nothing
// usable came out (other formats included).
juce::Image decodePicture (const void* data, size_t size);
} // namespace tonewell
