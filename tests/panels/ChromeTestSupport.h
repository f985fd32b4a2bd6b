#pragma once

// Small helpers of the chrome tests: products with names of their own (the tuner and view
// preferences are cached per product name for the life of the process), mouse events and
// pixel probes.
#include "../editor/TreeHost.h" // mouseAt
#include "devtools/BassTestProduct.h"
#include "processor/Product.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <deque>
#include <string>

namespace tonewell::test
{
// A rig record (or the test bass record) under a name no other test uses. The record lives
// until the process ends, as a processor's record must.
inline const Product& namedProduct (const std::string& name, bool bass = false)
{
    static std::deque<std::string> names;
    static std::deque<Product> records;
    names.push_back (name);
    Product p = bass ? devtools::bassProduct() : rigProduct();
    p.name = names.back().c_str();
    records.push_back (p);
    return records.back();
}

// Paints a component into a transparent image of its size.
inline juce::Image paintedImage (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, std::max (c.getWidth(), 1), std::max (c.getHeight(), 1), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

// The most opaque pixel of an area: on a transparent image, the colour the text or shape
// there was drawn in (unpremultiplied).
inline juce::Colour strongestPixel (const juce::Image& image, juce::Rectangle<int> area)
{
    juce::Colour best = juce::Colours::transparentBlack;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            if (c.getAlpha() > best.getAlpha())
                best = c;
        }
    return best;
}

// Whether a colour's red, green and blue are each within `tolerance` of the target's.
inline bool near (juce::Colour c, juce::Colour target, int tolerance = 28)
{
    return std::abs (c.getRed() - target.getRed()) <= tolerance && std::abs (c.getGreen() - target.getGreen()) <= tolerance
           && std::abs (c.getBlue() - target.getBlue()) <= tolerance;
}

inline juce::String describe (juce::Colour c)
{
    return c.toDisplayString (true);
}
} // namespace tonewell::test
