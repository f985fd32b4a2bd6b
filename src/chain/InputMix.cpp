/*
 * Turns a choice into a pair of channel gains and moves the current pair towards it sample by
 * sample while summing both channels into the left one. The pair reached at the end of one mix
 * call is where the next one starts, so a move can span several blocks.
 */
#include "chain/InputMix.h"

#include <algorithm>

namespace tonewell::dsp
{
namespace
{
float towards (float value, float target, float step) noexcept
{
    return value < target ? std::min (value + step, target) : std::max (value - step, target);
}
} // namespace

InputMix::Gains InputMix::targetsFor (int choice) noexcept
{
    if (choice == 1)
        return { 0.0f, 1.0f };
    if (choice == 2)
        return { 0.5f, 0.5f };
    return { 1.0f, 0.0f };
}

void InputMix::prepare (double sampleRate, int choice) noexcept
{
    // A NaN rate would pass std::max and make every gain NaN.
    const double rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    // At 48 kHz this is 1/960, so a gain going from 0 to 1 takes 960 samples. The inner max keeps
    // the step from exceeding 1 at very low rates.
    gainStep = static_cast<float> (1.0 / std::max (0.02 * rate, 1.0));
    gains = targetsFor (choice);
}

bool InputMix::mix (float* left, const float* right, int n, int choice) noexcept
{
    const Gains target = targetsFor (choice);
    // Both pairs are tested: gains resting on "Left" must still enter the loop when the choice has
    // just changed.
    if (gains.left == 1.0f && gains.right == 0.0f && target.left == 1.0f && target.right == 0.0f)
        return false;

    float g0 = gains.left;
    float g1 = gains.right;
    for (int i = 0; i < n; ++i)
    {
        g0 = towards (g0, target.left, gainStep);
        g1 = towards (g1, target.right, gainStep);
        left[i] = left[i] * g0 + right[i] * g1;
    }
    gains = { g0, g1 };
    return true;
}
} // namespace tonewell::dsp
