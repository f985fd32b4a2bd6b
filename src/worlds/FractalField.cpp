/*
 * Fills a square grid with tiling noise by alternating square and diamond passes at halving steps.
 * Indices wrap at the edges, which makes the field tile. Each new value is the mean of four
 * neighbours plus a random term whose size shrinks by `roughness` after each pair of passes.
 */
#include "worlds/FractalField.h"

#include "worlds/WorldHash.h"

#include <cstddef>

namespace tonewell::brasslark
{
namespace
{
// Holds a reference to the output vector, which must already have its full size. The mask wraps
// correctly only when n is a power of two.
struct FieldSteps
{
    std::vector<float>& f;
    unsigned n;
    unsigned mask;
    worlds::Mulberry32 random;
    float amp = 1.0f;

    float& at (unsigned row, unsigned col) { return f[(std::size_t) (row & mask) * n + (col & mask)]; }

    float term()
    {
        // Each term draws one random number, so the loop order is part of what a seed produces.
        const auto u = (float) ((double) random.next() / 4294967296.0);
        return amp * (2.0f * u - 1.0f);
    }

    void square (unsigned step, unsigned half)
    {
        for (unsigned r = 0; r < n; r += step)
            for (unsigned c = 0; c < n; c += step)
                at (r + half, c + half) = 0.25f * (at (r, c) + at (r, c + step) + at (r + step, c)
                                                   + at (r + step, c + step))
                                          + term();
    }

    // Unsigned wrap-around keeps l - half and c - half inside the mask.
    void diamond (unsigned step, unsigned half)
    {
        for (unsigned l = 0; l < n; l += half)
        {
            // Rows on the coarse grid start at half, the rows between at 0, which skips corners
            // and centres already set. With n = 4 and step 4, row 0 fills column 2 and row 2 fills
            // column 0.
            const unsigned first = ((l / half) % 2 == 1) ? 0 : half;
            for (unsigned c = first; c < n; c += step)
                at (l, c) = 0.25f * (at (l, c - half) + at (l, c + half) + at (l - half, c)
                                     + at (l + half, c))
                            + term();
        }
    }
};
} // namespace

void makeFractalField (std::vector<float>& out, unsigned n, uint32_t seed, float roughness)
{
    out.assign ((std::size_t) n * n, 0.0f);
    if (n < 2)
        return;

    FieldSteps steps { out, n, n - 1, worlds::Mulberry32 (seed) };
    for (unsigned step = n;; step /= 2)
    {
        const unsigned half = step / 2;
        steps.square (step, half);
        // Diamonds average the centres that the square pass has just written, so the order is
        // fixed.
        steps.diamond (step, half);
        steps.amp *= roughness;
        // Step 2 is the last useful one; going on to step 1 would make half 0, and the diamond
        // loop would never advance.
        if (step <= 3)
            break;
    }
}
} // namespace tonewell::brasslark
