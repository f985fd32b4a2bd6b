#pragma once

#include <cstdint>

namespace tonewell::brasslark
{
// A 256 x 256 byte height grid on a torus, filled by midpoint subdivision with a small
// linear congruential generator. 255 marks a cell not set yet; set cells hold 0..254.
// The grid belongs to the caller; the generator state travels with the map, so the fill
// order fixes the result for a given seed.
struct Heightmap
{
    static constexpr unsigned side = 256;

    uint8_t* cells = nullptr; // cell (x, y) at side * y + x
    uint32_t seed = 0;

    // Fills the unset cells of the square with corners (x, y) and (x + size, y + size),
    // wrapping; size a power of two. The centre of every square is always rewritten.
    void subdivide (unsigned x, unsigned y, unsigned size);

private:
    uint8_t& at (unsigned x, unsigned y) { return cells[(y % side) * side + (x % side)]; }
    void next();
    int displacement (unsigned half) const;
    void setMidpoint (unsigned x, unsigned y, int a, int b, unsigned half);
};
} // namespace tonewell::brasslark
