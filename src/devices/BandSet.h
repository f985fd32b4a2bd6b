#pragma once

#include <array>

namespace vardo::rigplayer
{
// One normalised second-order section: (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
struct BandCoefficients
{
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;

    bool operator== (const BandCoefficients& other) const noexcept
    {
        return b0 == other.b0 && b1 == other.b1 && b2 == other.b2 && a1 == other.a1 && a2 == other.a2;
    }
    bool operator!= (const BandCoefficients& other) const noexcept { return ! (*this == other); }
};

// The sections of one tone bank; entries from count on are the identity section.
struct BandSet
{
    static constexpr int maxSections = 24;
    int count = 0;
    std::array<BandCoefficients, maxSections> sections {};
};
} // namespace vardo::rigplayer
