#include "console/RowLayout.h"

#include <algorithm>
#include <cmath>

namespace tonewell::face
{
namespace
{
// The whole part of a count that may be huge (a least scale of 0 fits any number).
int wholeCount (double x)
{
    if (! std::isfinite (x) || x > 1.0e6)
        return 1000000;
    return (int) std::floor (x);
}

RowPlaces spreadRow (const ConsolePlaces::Row& row, int n)
{
    float c = std::min (1.0f, row.width / (row.pitch * (float) n));
    if (row.minScale > c)
    {
        const int m = std::max (0, wholeCount ((double) row.width / ((double) row.pitch * row.minScale) + 1.0e-4));
        n = std::max (1, std::min (n, m));
        c = row.minScale;
    }
    RowPlaces places;
    places.scale = c;
    const float share = row.width / (float) n;
    for (int i = 0; i < n; ++i)
        places.centres.push_back ({ row.x + ((float) i + 0.5f) * share, row.y + row.height / 2 });
    return places;
}

RowPlaces packedRow (const ConsolePlaces::Row& row, int n)
{
    const float span = (float) (n - 1) * row.pitch + row.size;
    const float e = row.width + 0.001f >= span ? 1.0f : row.width / span;
    const float c = std::max (row.minScale, e);
    const int r = wholeCount (((double) row.width / row.minScale - row.size) / row.pitch + 1.0e-4);
    const int fit = r < 0 ? 0 : r + 1;
    if (row.minScale > e && fit < n)
        n = fit;

    // A short run on a filling row takes the room the full row would, without growing;
    // counted at a least scale below 1 that room is wider than the row, so the run stops
    // at the row's ends.
    float step = row.pitch * c;
    if (c >= 1.0f && row.fill && n > 1 && n < fit)
        step = std::min (row.pitch * (float) r, row.width - row.size * c) / (float) (n - 1);
    RowPlaces places;
    places.scale = c;
    const float first = row.x + row.width / 2 - step * (float) (n - 1) / 2;
    for (int i = 0; i < n; ++i)
        places.centres.push_back ({ first + (float) i * step, row.y + row.height / 2 });
    return places;
}
} // namespace

RowPlaces layRow (const ConsolePlaces::Row& row, int n)
{
    if (n <= 0 || row.pitch <= 0 || row.size <= 0)
        return {};
    return row.spread ? spreadRow (row, n) : packedRow (row, n);
}
} // namespace tonewell::face
