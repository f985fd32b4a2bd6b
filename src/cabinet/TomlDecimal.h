#pragma once

#include <cstdint>

namespace cabir::toml
{
// A fixed-point number worth mantissa / 10^decimals. Documents hold no floating point, so
// "0.500" reads and writes back as "0.500".
struct Decimal
{
    std::int64_t mantissa = 0;
    std::uint8_t decimals = 0;
    bool negativeZero = false; // a zero written with a minus sign, such as -0.000

    // 1 to 9 decimals, |mantissa| at most 2^53, negativeZero only with a zero mantissa.
    bool isValid() const noexcept;

    // x rounded half away from zero to the given count of decimals. NaN, infinities,
    // magnitudes beyond 2^53 after scaling and counts outside 1..9 give {0, 0, false},
    // which is invalid and makes the writer fail.
    static Decimal fromDouble (double x, int decimals) noexcept;

    bool operator== (const Decimal& other) const noexcept
    {
        return mantissa == other.mantissa && decimals == other.decimals
               && negativeZero == other.negativeZero;
    }
    bool operator!= (const Decimal& other) const noexcept { return ! (*this == other); }
};
} // namespace cabir::toml
