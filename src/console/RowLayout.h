#pragma once

#include "console/ConsolePlaces.h"

#include <vector>

namespace tonewell::face
{
// Item centres along one row of the face and the scale they were laid out with.
struct RowPlaces
{
    std::vector<juce::Point<float>> centres;
    float scale = 1.0f;
};

// Lays n items along a row: shrunk towards the row's least scale when they do not fit,
// and only as many as fit at that scale. A spread row gives every item an equal share of
// its width; a packed row centres the items at their pitch, and with `fill` set spreads
// a short run over the width a full row would take.
RowPlaces layRow (const ConsolePlaces::Row& row, int n);
} // namespace tonewell::face
