#pragma once

#include <cstdint>

namespace tonewell::tuner
{
// A refined spectral peak.
struct SpectrumPeak
{
    double hz = 0.0;
    double amp = 0.0; // refined magnitude
    uint8_t valid = 0; // cleared when the peak is a side lobe of a larger one
};

// Where a string seems to sound in one analysis pass.
struct StringSeed
{
    // 0 not seeded, 1 seeded on an unexplained peak, 2 on a peak something else explains.
    uint32_t state = 0;
    int32_t hintOnly = 0; // state 2: explained only by hum or retry hints
    double lowHz = 0.0;   // search band
    double highHz = 0.0;
    int32_t partialCount = 0;
};

// One candidate partial, a damped sinusoid x(n) = 2|A| e^(-decay n) cos(omega n + arg A)
// over the analysis window. Angles are radians per decimated sample. Moved as a whole
// (the analysis sorts and backs these records up).
struct Candidate
{
    int32_t string = 0;  // string index, -1 for a mains hum partial
    int32_t harmonic = 0;
    uint8_t nearHint = 0;   // the string was seeded on an already explained peak
    uint8_t aboveRange = 0; // modelled but never used to fit the string
    uint8_t active = 0;
    double omega = 0.0;
    double decay = 0.0; // amplitude falls by e^-decay per sample
    double ampRe = 0.0;
    double ampIm = 0.0;
    double expectedOmega = 0.0;
    double expectedOmegaSd = 0.0; // 0 = no expectation
    double expectedDecay = 0.0;
    double expectedDecaySd = 0.0;
    double omegaLow = 0.0; // range the fit may move omega in
    double omegaHigh = 0.0;
    double omegaVar = 0.0; // +inf until a fit has measured it
};

// A run of consecutive candidates fitted together on a band of FFT bins.
struct Cluster
{
    int32_t first = 0;
    int32_t count = 0; // 1..8
    int32_t binLow = 0;
    int32_t binHigh = 0; // at most 512 bins
    double binPower = 0.0;
    double residual = 0.0;
    double cost = 0.0;
};
} // namespace tonewell::tuner
