#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

// The art of every amp product as a list of named pieces, and the writer that draws and
// stores them under <folder>/Faces/<product>/. Drawing runs on the calling thread (the
// typeface is shared); encoding runs on worker threads. The same bytes on every run.
namespace tonewell::art
{
struct ArtPiece
{
    juce::String name;                          // path inside the product's folder
    std::function<juce::Image()> picture;       // .webp and .jpg pieces
    std::function<juce::MemoryBlock()> bytes;   // text, SVG and mesh pieces
};

// The amp products that have a face, in a fixed order.
juce::StringArray artProducts();

// The pieces of one product; empty for a product without a face.
std::vector<ArtPiece> productArt (const juce::String& product);

// Draws and writes every piece of the product into facesFolder/<product>/. threads is the
// number of encoding threads (at least 1). Returns the names that could not be written.
juce::StringArray writeProductArt (const juce::File& facesFolder, const juce::String& product, int threads);
} // namespace tonewell::art
