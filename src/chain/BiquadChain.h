#pragma once

namespace tonewell::dsp
{
// Read-outs of a chain of normalised second-order sections (a0 = 1) in dB at a frequency,
// for the pictures that draw the amp EQ's response. A chain is anything with
// `sectionOn (k)`, `coefficients (k)` (fields b0, b1, b2, a1, a2) and `sampleRate()`, such
// as the amp EQ's cascade. Only evaluates; allocates nothing. Message thread (painting).
//
// Frequencies below 1 Hz read as 1 Hz and those at or above 0.499 x rate as 0.499 x rate.
// Each section in use adds 20 log10 of its magnitude, floored at 1e-12 (-240 dB), so a
// section that blocks a frequency never makes the sum minus infinity.
double biquadAngularFrequency (double frequencyHz, double rate) noexcept;
double biquadStageMagnitude (double b0, double b1, double b2, double a1, double a2, double w) noexcept;
double biquadStageDb (double magnitude) noexcept;

// Sums the first `Counted` sections: 13 for the whole amp EQ, 8 for its cut filters alone
// (what plays under a device's own tone).
template <int Counted>
struct BiquadChainT
{
    template <class Chain>
    static double dbAt (const Chain& chain, double frequencyHz) noexcept
    {
        const double w = biquadAngularFrequency (frequencyHz, chain.sampleRate());
        double db = 0.0;
        for (int k = 0; k < Counted; ++k)
        {
            if (! chain.sectionOn (k))
                continue;
            const auto& c = chain.coefficients (k);
            db += biquadStageDb (biquadStageMagnitude (c.b0, c.b1, c.b2, c.a1, c.a2, w));
        }
        return db;
    }
};

using BiquadChain13 = BiquadChainT<13>;
using BiquadChain8 = BiquadChainT<8>;
} // namespace tonewell::dsp
