#include "chain/InputCeiling.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tonewell::dsp
{
namespace
{
// The bit pattern of a sample's magnitude: ordered as the magnitudes are, with Inf and every
// NaN above all finite values, so one integer maximum finds both kinds of broken sample.
inline std::uint32_t magnitudeBits (float x) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits & 0x7fffffffu;
}

const std::uint32_t ceilingBits = magnitudeBits (InputCeiling::ceiling);
} // namespace

bool InputCeiling::exceeded (const float* samples, int n) noexcept
{
    std::uint32_t top = 0;
    for (int i = 0; i < n; ++i)
        top = std::max (top, magnitudeBits (samples[i]));
    return top > ceilingBits;
}

int InputCeiling::repair (float* const* channels, int channelCount, int n) noexcept
{
    int repaired = 0;
    for (int ch = 0; ch < channelCount; ++ch)
    {
        float* x = channels[ch];
        if (x == nullptr || ! exceeded (x, n))
            continue;
        for (int i = 0; i < n; ++i)
            if (magnitudeBits (x[i]) > ceilingBits)
            {
                x[i] = 0.0f;
                ++repaired;
            }
    }
    return repaired;
}
} // namespace tonewell::dsp
