#pragma once

#include <complex>
#include <string>
#include <vector>

namespace cabir::synth
{
// A second-order section, already divided by a0.
struct Biquad
{
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;

    // The response at angular frequency omega (rad/s) for the given sample rate.
    std::complex<double> responseAt (double omega, double sampleRate) const;
};

// Audio EQ Cookbook sections of type "hp", "lp" or "peak" (dB only matters for "peak");
// any other type gives a pass-through section.
Biquad designBiquad (const std::string& type, double hz, double q, double dB, double sampleRate);

// Appends the sections of a Butterworth high-pass or low-pass at hz with the given slope
// in dB per octave, at 48 kHz: 6 or less is one first-order section, 7 to 11 nothing,
// 12 and above slope/12 second-order sections.
void addCutFilter (std::vector<Biquad>& sections, bool highPass, int slope, double hz);

// Runs the sections over the buffer one after the other (transposed direct form II, each
// from zero state).
void runSections (const std::vector<Biquad>& sections, std::vector<double>& buffer);
} // namespace cabir::synth
