#pragma once
// The guitar the benchmarks that play audio feed: plucked-string-like notes with a little
// noise, a new random pitch every half second, so no block repeats the one before it.
#include <algorithm>
#include <cmath>
#include <cstddef>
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

// The same notes played on and on, a block at a time: each call hands out the samples after
// the last call's, coming round to the start after `seconds`.
class GuitarFeed
{
public:
    explicit GuitarFeed (unsigned seed, int seconds = 8, double rate = 48000.0) : notes (guitarNotes (seed, seconds, rate)) {}

    // Copies the next `count` samples to `out`; `repeat` hands out the last ones again (the
    // other channel of a mono guitar on a stereo track).
    void next (float* out, int count, bool repeat = false)
    {
        if (repeat)
            position = start;
        start = position;
        for (int i = 0; i < count; ++i)
        {
            out[i] = notes[position];
            position = (position + 1) % notes.size();
        }
    }

private:
    std::vector<float> notes;
    std::size_t position = 0, start = 0;
};
} // namespace tonewell::bench
