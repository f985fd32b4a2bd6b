#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <memory>

namespace vardo::appkit
{
// The one way our code builds a drawing from SVG text it did not write itself (an amp's
// "mark.svg"). JUCE's SVG builder recurses once per nested group and once per reference,
// follows references in circles, builds a clip path again for every element it clips,
// loads embedded and linked images through decoders that crash on damaged data, searches
// the whole document for every reference, and turns float coordinates into ints without a
// bound. So the text is handed to it only when it is a small drawing that keeps clear of all
// that: it passes the checked XML reader (comments aside: they are set apart first),
// it holds no images, uses, texts or styles, at most maxElements elements whose references
// cost a bounded amount of work, and every coordinate, stroke, dash and gradient ends within
// largestCoordinate of the origin after all its transforms. Any thread.
struct CheckedSvg
{
    static constexpr std::size_t maxBytes = 64 * 1024;
    static constexpr int maxElements = 2048;
    static constexpr double largestCoordinate = 1.0e6;

    std::unique_ptr<juce::Drawable> drawable; // null when refused
    juce::String problem;                     // why, as the end of a sentence; empty when built

    // Builds the drawing from `size` bytes of UTF-8 text.
    static CheckedSvg fromText (const void* text, std::size_t size);
};
} // namespace vardo::appkit
