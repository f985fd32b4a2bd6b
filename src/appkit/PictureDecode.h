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
// Largest side and largest pixel count of a picture we agree to decode, read from the
// file's header before anything is decoded: a photo shown on a panel needs no more, and a
// few kilobytes of JPEG can claim a picture that takes half a minute and gigabytes.
constexpr int largestPictureSide = 16383;
constexpr juce::int64 largestPicturePixels = juce::int64 (4096) * 4096;
// A progressive JPEG is decoded once per scan: more scans than any encoder writes, or a
// decode running longer than this, is refused.
constexpr int largestJpegScans = 100;
constexpr double longestDecodeSeconds = 5.0;

// A still WebP picture as a premultiplied ARGB image; null for no data, a damaged or
// animated file, or a side outside 1..16383 (or more pixels than maxPixels).
juce::Image decodeWebp (const void* data, size_t size, juce::int64 maxPixels = largestPicturePixels);

// A pack photograph: WebP, else PNG or JPEG, within the same limits. Null when nothing
// usable came out (other formats included).
juce::Image decodePicture (const void* data, size_t size, juce::int64 maxPixels = largestPicturePixels);
} // namespace tonewell
