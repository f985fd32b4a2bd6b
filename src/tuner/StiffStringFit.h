#pragma once

#include <cstdint>

namespace tonewell::tuner
{
// Cents per neper (1200 / ln 2): the analysis works in natural-log frequency.
constexpr double centsPerNeper = 1731.2340490667561;

// Variance floors in squared nepers.
constexpr double measurementFloorVar = 8.341198158302109e-12; // (0.005 cent)^2
constexpr double threeCentsVar = 3.002831336988759e-6;        // (3 cents)^2
constexpr double twoCentsVar = 1.3345917053283373e-6;         // (2 cents)^2

// Gaussian prior on the inharmonicity B of a stiff string, and its allowed range.
constexpr double priorB = 1e-4;
constexpr double priorBVariance = 4e-8;
constexpr double priorBPrecision = 25000000.0;
constexpr double maxB = 0.003;

// One partial measurement: x = k^2, y = ln(omega / k), var = variance of y.
struct FitPoint
{
    double kSquared = 0.0;
    double logRatio = 0.0;
    double variance = 0.0;
    uint8_t active = 0;
    uint8_t pinned = 0; // never removed as an outlier
};

// Fit of y = logF0 + 0.5 ln(1 + B x) with its covariance.
struct StringFit
{
    uint8_t ok = 0;
    double logF0 = 0.0;
    double inharmonicity = 0.0;
    double varLogF0 = 0.0;
    double covLogF0B = 0.0;
    double varB = 0.0;

    // Where the fit puts harmonic k (radians per sample) and the variance of its log.
    double predictedOmega (int k) const noexcept;
    double predictedLogVariance (int k) const noexcept;
};

// Weighted Gauss-Newton fit of (logF0, B) over the active points with the prior on B
// (four iterations; B confined to [0, 0.003]).
StringFit fitStiffString (const FitPoint* points, int n) noexcept;
} // namespace tonewell::tuner
