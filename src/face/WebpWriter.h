#pragma once

#include <juce_graphics/juce_graphics.h>

// WebP output for the amp web-face exports: single files, three-size sets and sprites.
// Message thread; nothing here throws. Failed writes leave the old file in place.
namespace tonewell::face
{
// The encoder's method that favours size over speed: what every export writes with unless
// told otherwise.
constexpr int smallestFilesEffort = 6;

// Encodes the image (lossy, alpha kept only when some pixel is not opaque) with the quality
// limited to 0..100 and the encoder's effort (its method, 0 fastest to 6 smallest) limited
// to 0..6, and replaces the file. False for a null image, a side above 16383, an encoder
// failure or a failed write.
bool writeWebp (const juce::File& file, const juce::Image& image, float quality, int effort = smallestFilesEffort);

// Replaces the image by a copy of width x height (at least 1 x 1), halving first while it
// is more than twice as large, for a clean reduction.
void shrinkImage (juce::Image& image, int width, int height);

// { key: base.webp, key1x: base@1x.webp, keyHalf: base@half.webp }.
juce::var describeWebpSet (const juce::String& base, const juce::String& key);

// Writes base.webp (full size), base@1x.webp (half) and base@half.webp (a quarter, at
// halfQuality) into the folder, all three at the encoder's effort, and describes the set;
// void for a null image. The names of files that could not be written are added to failed
// when it is given.
juce::var writeWebpSet (const juce::File& folder, const juce::String& base, const juce::Image& image,
                        const juce::String& key, float halfQuality, juce::StringArray* failed = nullptr,
                        int effort = smallestFilesEffort);

// Writes sprites/<name>.webp in the folder at the encoder's effort; the relative path when
// written, else void.
juce::var writeSprite (const juce::File& folder, const juce::String& name, const juce::Image& image,
                       int effort = smallestFilesEffort);
} // namespace tonewell::face
