/*
 * Ramps a piece's gain to the atomic target, read once so the ramp's end and the next piece's
 * start agree.
 */
#include "chain/AmpLevelGain.h"

#include "chain/PieceRamp.h"

namespace tonewell::dsp
{
void AmpLevelGain::apply (float* const* channels, int channelCount, int n) noexcept
{
    const float goal = target.load (std::memory_order_relaxed);
    if (goal == 1.0f && current == 1.0f)
        return;
    PieceRamp::apply (channels, channelCount, n, current, goal);
    current = goal;
}
} // namespace tonewell::dsp
