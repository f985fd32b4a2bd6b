#pragma once

namespace cabir::toml
{
// Inclusive bounds for typed reads; a bound applies only when its flag is set.
template <typename Number>
struct Range
{
    Number min {};
    bool hasMin = false;
    Number max {};
    bool hasMax = false;

    static Range between (Number low, Number high) noexcept { return { low, true, high, true }; }

    bool contains (Number value) const noexcept
    {
        return (! hasMin || value >= min) && (! hasMax || value <= max);
    }
};
} // namespace cabir::toml
