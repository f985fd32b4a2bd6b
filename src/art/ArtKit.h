#pragma once

#include "face/StageGeometry.h"

#include <juce_graphics/juce_graphics.h>

// Drawing helpers of the art program: brushed and grained metal, recessed wells, raised
// bevels, glows, engraved lettering in the interface typeface, screws and lighting passes.
// Light falls from the top left everywhere. All of it is deterministic: noise comes from
// seeded generators. One thread at a time draws text (the typeface is shared).
namespace tonewell::art
{
// The art is drawn at twice the size of the stage's units.
constexpr float artScale = 2.0f;

// The stage box as a rectangle, in stage units.
juce::Rectangle<float> rect (face::StageBox b);

// A circle of the radius around the centre.
juce::Path circle (juce::Point<float> centre, float radius);

// Stage units at the art's scale, rounded to whole pixels.
int twice (float units);

// A cleared ARGB image.
juce::Image blankImage (int width, int height);

// Fills the shape with a vertical gradient from top to bottom and fine horizontal brush
// lines of random brightness (in the graphics context's units, one line per `pitch`).
void brushedFill (juce::Graphics& g, const juce::Path& shape, juce::Colour top, juce::Colour bottom, float pitch,
                  float strength, juce::uint32 seed);

// Adds +-amount of seeded noise to the colour of every pixel of the area with any alpha.
void addGrain (juce::Image& image, juce::Rectangle<int> area, int amount, juce::uint32 seed);

// A recess: a floor gradient, an inner shadow along the top left and a lit lip along the
// bottom right. depth is in the context's units.
void recess (juce::Graphics& g, const juce::Path& shape, juce::Colour floor, float depth);

// A raised plate: lit top edge, dark bottom edge and a soft drop shadow.
void raised (juce::Graphics& g, const juce::Path& shape, juce::Colour top, juce::Colour bottom, float depth);

// A radial glow: colour at the centre fading out at the radius.
void glow (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour);

// The text as an outline in the interface typeface at the height, tracked, placed in the
// box by the justification.
juce::Path textPath (const juce::String& text, float height, juce::Rectangle<float> box, juce::Justification justification,
                     float tracking = 0.06f);

// Engraved lettering: a dark cut with a lit lower edge.
void engrave (juce::Graphics& g, const juce::String& text, float height, juce::Rectangle<float> box,
              juce::Justification justification, juce::Colour ink, juce::Colour lip, float tracking = 0.06f);

// Raised lettering: a fill with a darker shadow below.
void emboss (juce::Graphics& g, const juce::String& text, float height, juce::Rectangle<float> box,
             juce::Justification justification, juce::Colour ink, float tracking = 0.06f);

// A slotted screw head.
void screw (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle);

// Scale marks along an arc: count ticks between the two angles (radians, clockwise from
// up), every `major`-th one longer.
void arcTicks (juce::Graphics& g, juce::Point<float> centre, float radius, float from, float to, int count, int major,
               float length, float width, juce::Colour colour);

// A machined metal disc: concentric turning marks and a lit spot at the top left.
void turnedDisc (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour light, juce::Colour dark,
                 juce::uint32 seed);

// A rounded rectangle path.
juce::Path roundedBox (juce::Rectangle<float> box, float corner);

// A regular polygon or any outline through the points.
juce::Path outline (const juce::Point<float>* points, int count);

// Multiplies every pixel by the colour of a vertical light gradient (RGB factors from
// `top` at y = 0 to `bottom` at the last row, 1.0 = unchanged), keeping alpha.
struct LightFactors
{
    float red = 1, green = 1, blue = 1;
};
void applyLight (juce::Image& image, LightFactors top, LightFactors bottom);

// A transparent margin check helper for the drawers: the box inset by the fraction.
juce::Rectangle<float> inset (juce::Rectangle<float> box, float fraction);
} // namespace tonewell::art
