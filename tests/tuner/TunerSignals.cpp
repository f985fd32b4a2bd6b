/*
 * Builds repeatable test signals for the tuner by adding plucked strings, sines, hum and noise
 * onto one float buffer. The buffer gets its length in the constructor and starts silent; the
 * adding methods sum into it and return the builder, so calls chain. Random parts come from a
 * generator seeded per call, so the same calls give the same samples on each run.
 */
#include "TunerSignals.h"

#include <cmath>
#include <complex>
#include <random>

namespace tonewell::test
{
double detunedNoteHz (int midiNote, double cents, double referenceHz)
{
    // Note 45 at +6 cents gives 440 x 2^(-2 + 0.005), about 110.38 Hz.
    return referenceHz * std::pow (2.0, (midiNote - 69) / 12.0 + cents / 1200.0);
}

SignalBuilder::SignalBuilder (double rate, double seconds)
    : sampleRate (rate), data ((size_t) std::lround (rate * seconds), 0.0f)
{
}

SignalBuilder& SignalBuilder::pluck (const PluckedString& s, uint32_t seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> phase (0.0, 2.0 * M_PI), spread (0.7, 1.0);
    const auto first = (size_t) std::lround (s.startSec * sampleRate);
    for (int k = 1; k <= s.partials; ++k)
    {
        // Dividing by (1 + B) puts partial 1 exactly on fundamentalHz, whatever the inharmonicity.
        const double hz = k * s.fundamentalHz * std::sqrt ((1.0 + s.inharmonicity * k * k) / (1.0 + s.inharmonicity));
        // Partials rise with k, so once one comes near half the sample rate the rest can be
        // dropped too.
        if (hz >= 0.45 * sampleRate)
            break;
        // The fundamental skips the random spread and keeps exactly the level asked for.
        const double amp = s.level * std::pow (k, -0.8) * (k == 1 ? 1.0 : spread (random));
        const double decay = s.decayPerSecond * (1.0 + 0.15 * (k - 1)) / sampleRate;
        // A recursive damped oscillator: z(n) = amp e^(ip) e^((-decay + iw) n).
        const std::complex<double> step = std::exp (std::complex<double> (-decay, 2.0 * M_PI * hz / sampleRate));
        std::complex<double> z = std::polar (amp, phase (random));
        for (size_t i = first; i < data.size(); ++i)
        {
            data[i] += (float) z.real();
            z *= step;
        }
    }
    return *this;
}

SignalBuilder& SignalBuilder::sine (double hz, double level, double decayPerSecond, double startSec)
{
    const auto first = (size_t) std::lround (startSec * sampleRate);
    const double w = 2.0 * M_PI * hz / sampleRate, d = decayPerSecond / sampleRate;
    for (size_t i = first; i < data.size(); ++i)
    {
        // Counting from the start sample makes a late sine begin at phase zero and full level.
        const double n = (double) (i - first);
        data[i] += (float) (level * std::exp (-d * n) * std::sin (w * n));
    }
    return *this;
}

SignalBuilder& SignalBuilder::hum (double mainsHz, const std::vector<int>& harmonics, const std::vector<double>& levels)
{
    // levels needs at least as many entries as harmonics.
    for (size_t h = 0; h < harmonics.size(); ++h)
    {
        const double w = 2.0 * M_PI * mainsHz * harmonics[h] / sampleRate, p = 0.3 * (double) h;
        for (size_t i = 0; i < data.size(); ++i)
            data[i] += (float) (levels[h] * std::sin (w * (double) i + p));
    }
    return *this;
}

SignalBuilder& SignalBuilder::noise (double rms, uint32_t seed)
{
    std::mt19937 random (seed);
    std::normal_distribution<double> gauss (0.0, rms);
    for (auto& x : data)
        x += (float) gauss (random);
    return *this;
}
} // namespace tonewell::test
