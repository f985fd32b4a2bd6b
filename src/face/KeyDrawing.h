#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The round push key of the faces and its stretched capsule form. Message thread.
namespace tonewell::face
{
// The round key in the box's largest centred square: bezel, well, ring, cap; `press`
// 0..1.2 sinks the cap, `lit` 0..1 lights the ring and the cap.
void drawKey (juce::Graphics& g, juce::Rectangle<float> box, float press, float lit);

// One piece of a capsule key: columns of the rendered n x n key drawn into a destination.
struct KeyPiece
{
    juce::Rectangle<int> source;
    juce::Rectangle<float> destination;
};

// The three pieces of a wide box: left half disc, one stretched middle column, right half.
std::array<KeyPiece, 3> keyFittedPieces (juce::Rectangle<float> box, int n);

// Side in pixels of the round key rendered for a capsule of this height at this scale.
int keyFittedSide (float height, float pixelScale);

// A key that fills a box of any aspect: a tall or square box is a round key; a wider one a
// capsule made of one rendered key whose middle column is stretched.
void drawKeyFitted (juce::Graphics& g, juce::Rectangle<float> box, float press, float lit);
} // namespace tonewell::face
