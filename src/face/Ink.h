#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tonewell::face
{
// The lettering colours of one face, copied from the product's look into every legend.
// A colour whose alpha is 0 counts as absent: the copy that would use it is not drawn.
struct Ink
{
    juce::Colour ink;       // captions
    juce::Colour valueInk;  // values
    juce::Colour accent;    // read by the console, not by the drawing helpers
    juce::Colour highlight; // copy one unit below the lettering
    float inkAlpha = 1.0f;  // read by the console
    juce::Colour shadow;    // copy one unit above the lettering
    float weight = 0.0f;    // outline stroke that emboldens lettering; 0 = plain
};
} // namespace tonewell::face
