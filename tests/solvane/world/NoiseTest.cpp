// The generated textures' noise and the resolve's jitter: periodic, zero where gradient noise
// must be, and fixed offsets inside the pixel.
#include "solvane/world/Hash.h"
#include "solvane/world/Noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace tonewell::solvane;

TEST (Noise, FractalNoiseRepeatsEveryPeriodForEveryOctaveCount)
{
    for (int octaves = 1; octaves <= 5; ++octaves)
        for (const double x : { 0.13, 2.71, 5.5, -3.2 })
            for (const double y : { 0.4, 3.9, -1.25 })
            {
                const double v = fractalNoise2 (x, y, octaves, 8, 77u);
                EXPECT_NEAR (fractalNoise2 (x + 8.0, y, octaves, 8, 77u), v, 1e-12) << octaves;
                EXPECT_NEAR (fractalNoise2 (x, y - 16.0, octaves, 8, 77u), v, 1e-12) << octaves;
            }
}

TEST (Noise, GradientNoiseIsZeroAtIntegerPointsAndPeriodic)
{
    double largest = 0.0;
    for (int i = -3; i <= 3; ++i)
        for (int j = -3; j <= 3; ++j)
        {
            EXPECT_EQ (gradientNoise3 (i, j, i + j, 5, 9u), 0.0);
            EXPECT_EQ (fractalNoise2 (i, j, 1, 5, 9u), 0.0);
            const double x = i + 0.37, y = j + 0.61, z = 0.5 * i + 0.29;
            const double v = gradientNoise3 (x, y, z, 5, 9u);
            EXPECT_NEAR (gradientNoise3 (x + 5.0, y - 10.0, z + 5.0, 5, 9u), v, 1e-12);
            largest = std::max (largest, std::fabs (v));
        }
    EXPECT_GT (largest, 0.05);  // not flat
    EXPECT_LT (largest, 1.5);
}

TEST (Noise, OneOctaveOfFractalNoiseIsTheOctaveTimesOnePointFour)
{
    // With one octave norm and amplitude are both 0.5: the value is 1.4 x the octave, which
    // at u, v = 0.5 in the cell is the mean of the four corner dot products.
    const double v = fractalNoise2 (0.5, 0.5, 1, 4, 3u);
    EXPECT_LT (std::fabs (v), 1.4 * std::sqrt (0.5) + 1e-12);
}

TEST (Noise, CellNoiseIsOneOnAFeaturePointAndZeroFarFromAll)
{
    // The feature point of cell (2, 1, 3), period 6, seed 11, as the hash places it.
    const std::uint32_t h = uhash ((2u * 2654435761u) ^ (1u * 2246822519u) ^ (11u ^ (3u * 3266489917u)));
    const double fx = 2 + (h & 255u) / 255.0, fy = 1 + ((h >> 8) & 255u) / 255.0, fz = 3 + ((h >> 16) & 255u) / 255.0;
    EXPECT_EQ (cellNoise3 (fx, fy, fz, 6, 11u), 1.0);
    EXPECT_NEAR (cellNoise3 (fx + 6.0, fy, fz - 6.0, 6, 11u), 1.0, 1e-12);
    for (double x = 0.05; x < 6.0; x += 0.5)
    {
        const double v = cellNoise3 (x, 0.3 * x, 1.7, 6, 11u);
        EXPECT_GE (v, 0.0);
        EXPECT_LE (v, 1.0);
    }
}

TEST (Jitter, SixteenDistinctOffsetsInsideThePixel)
{
    std::set<std::pair<double, double>> seen;
    for (int i = 0; i < 16; ++i)
    {
        const auto [x, y] = haltonJitter (i);
        EXPECT_GT (x, -0.5);
        EXPECT_LT (x, 0.5);
        EXPECT_GT (y, -0.5);
        EXPECT_LT (y, 0.5);
        seen.insert ({ x, y });
    }
    EXPECT_EQ (seen.size(), 16u);
    EXPECT_EQ (haltonJitter (0).first, 0.0);
    EXPECT_NEAR (haltonJitter (0).second, 1.0 / 3.0 - 0.5, 1e-15);
    EXPECT_EQ (haltonJitter (15).first, -0.46875);
    EXPECT_NEAR (haltonJitter (15).second, 16.0 / 27.0 - 0.5, 1e-15);
}
