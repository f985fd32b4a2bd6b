/*
 * Fills a height square by recursive midpoint displacement from its four corners, which must be
 * set beforehand. One seed runs through the whole recursion, so the visiting order shapes the
 * terrain.
 */
#include "worlds/Heightmap.h"

#include <algorithm>

namespace tonewell::brasslark
{
void Heightmap::next()
{
    seed = (seed * 171u + 11213u) % 53125u;
}

// Bits 13..20 of ((seed + 2070590) h) as a signed byte: about +-3.24 h.
int Heightmap::displacement (unsigned half) const
{
    // For half = 1, seed 0 gives -4 and seed 53124 gives 3.
    const uint32_t x = (seed + 2070590u) * (uint32_t) half;
    return (int) (int8_t) (uint8_t) ((x >> 13) & 0xffu);
}

void Heightmap::setMidpoint (unsigned x, unsigned y, int a, int b, unsigned half)
{
    // 255 marks an unset cell. Keeping a set midpoint lets neighbouring squares share an edge
    // without a seam, and the clamp to 254 keeps real heights off the marker.
    if (at (x, y) != 255)
        return;
    next();
    at (x, y) = (uint8_t) std::clamp ((a + b) / 2 + displacement (half), 0, 254);
}

void Heightmap::subdivide (unsigned x, unsigned y, unsigned size)
{
    const unsigned h = size / 2;
    if (h == 0)
        return;

    const int p00 = at (x, y), p10 = at (x + size, y), p01 = at (x, y + size), p11 = at (x + size, y + size);
    setMidpoint (x + h, y, p00, p10, h);
    setMidpoint (x + size, y + h, p10, p11, h);
    setMidpoint (x + h, y + size, p11, p01, h);
    setMidpoint (x, y + h, p01, p00, h);

    next();
    at (x + h, y + h) = (uint8_t) std::clamp ((p00 + p10 + p11 + p01) / 4 + displacement (h), 0, 254);

    if (h == 1)
        return;
    subdivide (x, y, h);
    subdivide (x + h, y, h);
    subdivide (x + h, y + h, h);
    subdivide (x, y + h, h);
}
} // namespace tonewell::brasslark
