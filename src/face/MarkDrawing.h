#pragma once

#include <juce_graphics/juce_graphics.h>

// The maker's mark (the embedded bellmark drawing) as a mask, engraved into pictures and on
// a worn badge plate. Message thread.
namespace tonewell::face
{
struct MarkStyle
{
    juce::Colour faceTop, faceBottom;
    float shadowAlpha = 0.0f, highlightAlpha = 0.0f;
    juce::Colour highlight;
};

// A lit emblem: its face filled from top to bottom with an edge round it, the mark engraved
// in it, and the glow (last: its colour; alpha 0 draws none) haloing the mark and lighting
// the glow points.
struct EmblemGlowLook
{
    juce::Colour faceTop, faceBottom, edge;
    MarkStyle mark;
    juce::Colour glow;
};

struct BadgeStyle
{
    juce::Colour top, bottom;
    MarkStyle mark;
    juce::Colour glowColour; // not read by the drawing routines
    float wear = 0.0f;       // amount of wear marks; 0 = none
};

// Makes the mark mask current for a scale and a box (one process-wide entry, rebuilt when
// either changes) and returns it: single-channel, round(scale x box size) pixels, light
// parts of the drawing opaque. Null when it cannot be made.
juce::Image bellmarkMask (float scale, juce::Rectangle<float> box);

// The mark engraved into a picture: a shadow copy, a highlight copy and a gradient face.
void drawEmblemMark (juce::Graphics& g, const MarkStyle& style, juce::Rectangle<float> box, float scale);

// The lit emblem: the face inside `outline`, a halo of the glow round the mark in `box` and a
// lit dot of `radius` at each glow point, then the engraved mark.
void drawEmblemGlow (juce::Graphics& g, const juce::Path& outline, const juce::Point<float>* firstPoint,
                     const juce::Point<float>* lastPoint, const EmblemGlowLook& look, float radius, juce::Rectangle<float> box,
                     float scale);

// A whole badge: gradient plate, sheen, deterministic wear seeded from the plate's bounds,
// outline, screws and the engraved mark.
void drawBadge (juce::Graphics& g, const juce::Path& plate, const juce::Point<float>* firstScrew,
                const juce::Point<float>* lastScrew, const BadgeStyle& style, float screwDiameter, juce::Rectangle<float> markBox,
                float scale);

// Scratches a badge of these bounds and wear gets: round(w x h x wear / 220).
int badgeScratchCount (juce::Rectangle<float> bounds, float wear);
} // namespace tonewell::face
