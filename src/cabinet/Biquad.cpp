/*
 * Designs second-order filter sections and runs them over a buffer. designBiquad computes the
 * coefficients of one section, addCutFilter appends sections to a list to form a cut, and
 * runSections applies such a list in place, each section working on the output of the one before.
 * responseAt evaluates the same coefficients at one frequency without running any samples.
 */
#include "cabinet/Biquad.h"

#include <cmath>

namespace cabir::synth
{
namespace
{
constexpr double pi = 3.14159265358979323846;
}

std::complex<double> Biquad::responseAt (double omega, double sampleRate) const
{
    // A delay of one sample turns the phase by -omega / sampleRate, so the coefficients can be
    // evaluated directly on the unit circle.
    const auto z1 = std::polar (1.0, -omega / sampleRate);
    const auto z2 = z1 * z1;
    return (b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2);
}

Biquad designBiquad (const std::string& type, double hz, double q, double dB, double sampleRate)
{
    const double w = 2.0 * pi * hz / sampleRate;
    const double cosW = std::cos (w);
    const double alpha = std::sin (w) / (2.0 * q);
    double b0, b1, b2, a0, a1, a2;

    if (type == "hp")
    {
        b0 = (1.0 + cosW) / 2.0;
        b1 = -(1.0 + cosW);
        b2 = (1.0 + cosW) / 2.0;
        a0 = 1.0 + alpha;
        a1 = -2.0 * cosW;
        a2 = 1.0 - alpha;
    }
    else if (type == "lp")
    {
        b0 = (1.0 - cosW) / 2.0;
        b1 = 1.0 - cosW;
        b2 = (1.0 - cosW) / 2.0;
        a0 = 1.0 + alpha;
        a1 = -2.0 * cosW;
        a2 = 1.0 - alpha;
    }
    else if (type == "peak")
    {
        // Dividing by 40 gives the square root of the wanted gain, since a multiplies in the
        // numerator and divides in the denominator. At the centre the two combine to a squared: 6
        // dB gives a of about 1.413 and a gain of about 1.995.
        const double a = std::pow (10.0, dB / 40.0);
        b0 = 1.0 + alpha * a;
        b1 = -2.0 * cosW;
        b2 = 1.0 - alpha * a;
        a0 = 1.0 + alpha / a;
        a1 = -2.0 * cosW;
        a2 = 1.0 - alpha / a;
    }
    else
    {
        return {};
    }
    return { b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0 };
}

void addCutFilter (std::vector<Biquad>& sections, bool highPass, int slope, double hz)
{
    constexpr double rate = 48000.0;
    if (slope <= 6)
    {
        // The tangent compensates for the frequency warping of the bilinear transform, so the 3 dB
        // corner falls at hz itself.
        const double k = std::tan (pi * hz / rate);
        Biquad first;
        if (highPass)
        {
            first.b0 = 1.0 / (1.0 + k);
            first.b1 = -1.0 / (1.0 + k);
        }
        else
        {
            first.b0 = k / (1.0 + k);
            first.b1 = k / (1.0 + k);
        }
        first.b2 = 0.0;
        first.a1 = (k - 1.0) / (k + 1.0);
        first.a2 = 0.0;
        sections.push_back (first);
        return;
    }
    if (slope < 12)
        return;

    const int order = slope / 6;
    for (int k = 0; k < slope / 12; ++k)
    {
        // Each pole pair of the Butterworth circle needs its own Q. A slope of 24 gives order 4
        // and the values 0.541 and 1.307, which together make the flat passband.
        const double q = 1.0 / (2.0 * std::cos ((2 * k + 1) * pi / (2.0 * order)));
        sections.push_back (designBiquad (highPass ? "hp" : "lp", hz, q, 0.0, rate));
    }
}

void runSections (const std::vector<Biquad>& sections, std::vector<double>& buffer)
{
    for (const auto& s : sections)
    {
        double s1 = 0.0, s2 = 0.0;
        for (auto& x : buffer)
        {
            const double in = x;
            const double y = s.b0 * in + s1;
            // s1 must be updated before s2, because it needs the s2 left by the previous sample.
            s1 = s.b1 * in - s.a1 * y + s2;
            s2 = s.b2 * in - s.a2 * y;
            x = y;
        }
    }
}
} // namespace cabir::synth
