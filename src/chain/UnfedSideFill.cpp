/*
 * Copies the first channel over the second until a block brings a nonzero sample there, then
 * leaves it alone until reset.
 */
#include "chain/UnfedSideFill.h"

#include <algorithm>

namespace tonewell::dsp
{
void UnfedSideFill::fill (const float* first, float* second, int n) noexcept
{
    if (secondFed || n <= 0)
        return;
    if (std::all_of (second, second + n, [] (float s) { return s == 0.0f; }))
        std::copy (first, first + n, second);
    else
        secondFed = true;
}
} // namespace tonewell::dsp
