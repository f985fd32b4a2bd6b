#pragma once
// The guitar the benchmarks that play audio feed: plucked-string-like notes with a little
// noise, a new random pitch every half second, so no block repeats the one before it.
#include <cmath>
#include <random>
#include <vector>

namespace tonewell::bench
{
inline std::vector<float> guitarNotes (unsigned seed, int seconds, double rate = 48000.0)
{
    const int n = seconds * static_cast<int> (rate);
    std::vector<float> x (static_cast<size_t> (n));
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::uniform_real_distribution<double> pitch (82.0, 660.0);
    double f = pitch (random);
    const int noteLength = static_cast<int> (rate) / 2;
    for (int i = 0; i < n; ++i)
    {
        const int inNote = i % noteLength;
        if (inNote == 0)
            f = pitch (random);
        const double t = inNote / rate;
        const double tone = std::sin (2.0 * M_PI * f * t) + 0.4 * std::sin (4.0 * M_PI * f * t);
        x[static_cast<size_t> (i)] = static_cast<float> (0.3 * std::exp (-3.0 * t) * tone) + 0.002f * noise (random);
    }
    return x;
}
} // namespace tonewell::bench
