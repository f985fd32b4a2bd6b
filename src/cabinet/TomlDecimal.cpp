/*
 * Converts doubles to fixed-point decimals and checks that a decimal can be written. fromDouble
 * answers every refusal with a default Decimal, whose 0 decimals isValid rejects, so a failure
 * travels on as an invalid value.
 */
#include "cabinet/TomlDecimal.h"

#include "cabinet/TomlLimits.h"

#include <cmath>

namespace cabir::toml
{
bool Decimal::isValid() const noexcept
{
    if (decimals < 1 || decimals > limits::maxDecimals)
        return false;
    // Negating as unsigned keeps the smallest int64 from overflowing.
    const auto magnitude = mantissa < 0 ? 0ULL - static_cast<unsigned long long> (mantissa)
                                        : static_cast<unsigned long long> (mantissa);
    if (magnitude > limits::maxMantissa)
        return false;
    return ! negativeZero || mantissa == 0;
}

Decimal Decimal::fromDouble (double x, int decimals) noexcept
{
    if (decimals < 1 || decimals > static_cast<int> (limits::maxDecimals))
        return {};

    double scale = 1.0; // exact for these powers of ten
    for (int i = 0; i < decimals; ++i)
        scale *= 10.0;

    const double limit = static_cast<double> (limits::maxMantissa);
    const double scaled = std::fabs (x * scale);
    if (! (scaled <= limit)) // also refuses NaN
        return {};

    // The fraction is compared apart from the whole, as adding 0.5 first could itself round. 0.25
    // to one decimal gives 2.5, then 3, so 0.3.
    const double whole = std::floor (scaled);
    auto magnitude = static_cast<std::int64_t> (whole);
    if (scaled - whole >= 0.5)
        ++magnitude;
    if (magnitude > static_cast<std::int64_t> (limits::maxMantissa))
        return {};

    const bool negative = std::signbit (x);
    Decimal d;
    d.mantissa = negative ? -magnitude : magnitude;
    d.decimals = static_cast<std::uint8_t> (decimals);
    d.negativeZero = negative && magnitude == 0;
    return d;
}
} // namespace cabir::toml
