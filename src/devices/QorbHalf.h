#pragma once

#include <cstdint>
#include <cstring>

namespace qorb::detail
{
// Exact IEEE half to single conversion; exponent 31 gives infinity or NaN.
inline float halfToFloat (std::uint16_t half) noexcept
{
    const std::uint32_t sign = static_cast<std::uint32_t> (half & 0x8000u) << 16;
    const std::uint32_t exponent = (half >> 10) & 0x1fu;
    const std::uint32_t mantissa = half & 0x3ffu;
    float value;
    if (exponent == 0)
    {
        // Zero or subnormal: m × 2^-24 is exact in single precision.
        value = static_cast<float> (mantissa) * 0x1p-24f;
        std::uint32_t bits;
        std::memcpy (&bits, &value, sizeof bits);
        bits |= sign;
        std::memcpy (&value, &bits, sizeof bits);
        return value;
    }
    const std::uint32_t bits = sign | (exponent == 31 ? 0x7f800000u : (exponent + 112u) << 23) | (mantissa << 13);
    std::memcpy (&value, &bits, sizeof bits);
    return value;
}
} // namespace qorb::detail
