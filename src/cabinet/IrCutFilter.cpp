/*
 * Applies a high-pass or low-pass to a sample range by running one to four short recursive
 * sections over it in series. The corner is limited first, the slope then picks the sections, and
 * each section's coefficients are worked out for the given rate. Every section overwrites the
 * range, so the next one filters its output. No state survives a call.
 */
#include "cabinet/IrCutFilter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tonewell::dsp
{
namespace
{
constexpr double pi = 3.14159265358979323846;

struct Section
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

struct Damping
{
    double zeta;
    double q;
};

// Bilinear design with the corner prewarped by the tangent: zero gain at DC, unity at Nyquist. At
// fc = rate / 4, k is 1, so b0 = 0.5, b1 = -0.5 and a1 = 0.
Section firstOrderHighPass (double fc, double rate)
{
    const double k = std::tan (pi * fc / rate);
    Section s;
    s.b0 = 1.0 / (1.0 + k);
    s.b1 = -s.b0;
    s.a1 = (k - 1.0) / (k + 1.0);
    return s;
}

// Unity gain at DC, the analog magnitude at Nyquist and half power at the corner.
Section firstOrderLowPass (double fc, double rate)
{
    const double v = std::min (0.495 * rate, fc);
    const double c = std::cos (2.0 * pi * v / rate);
    const double ratio = rate / (2.0 * v);
    const double g = 1.0 / std::sqrt (ratio * ratio + 1.0);
    const double h = g * g / 2.0;
    const double m0 = (c + 1.0) / 2.0;
    const double t = 2.0 * (h * (1.0 - c) - m0) + c;
    const double m = m0 + h * (1.0 - c) - 0.5;
    const double d = std::sqrt (std::max (t * t - 4.0 * m * m, 0.0)) - t;
    // p solves m*p*p + t*p + m = 0, the half-power condition at the corner. The two roots are
    // reciprocals; this form takes the one inside the unit circle and stays finite as m approaches
    // zero.
    const double p = d > 1e-12 ? 2.0 * m / d : 0.0;
    Section s;
    s.b0 = ((1.0 - p) + (1.0 + p) * g) / 2.0;
    s.b1 = ((1.0 - p) - (1.0 + p) * g) / 2.0;
    s.a1 = -p;
    return s;
}

// Poles matched to the analog ones; zeros chosen so the magnitude matches at DC and Nyquist.
Section secondOrder (double omega, Damping damping, CutKind kind)
{
    const double zeta = damping.zeta;
    Section s;
    // The square root needs zeta below 1, which holds for every pair passed in by sectionsFor.
    s.a1 = -2.0 * std::exp (-zeta * omega) * std::cos (omega * std::sqrt (1.0 - zeta * zeta));
    s.a2 = std::exp (-2.0 * zeta * omega);
    const double sinHalf = std::sin (omega / 2.0);
    const double phi1 = sinHalf * sinHalf;
    const double phi0 = 1.0 - phi1;
    const double sum = 1.0 + s.a1 + s.a2;
    const double bigA0 = sum * sum;
    const double diff = 1.0 - s.a1 + s.a2;
    const double bigA1 = diff * diff;
    const double bigA2 = -4.0 * s.a2;
    // The squared magnitude of the denominator at omega, built from its squared values at DC
    // (bigA0) and Nyquist (bigA1). Both branches use it to set the gain at the corner to q.
    const double r = bigA0 * phi0 + bigA1 * phi1 + 4.0 * bigA2 * phi0 * phi1;
    if (kind == CutKind::lowPass)
    {
        const double bigB1 = (r * damping.q * damping.q - bigA0 * phi0) / phi1;
        s.b0 = (std::sqrt (std::max (bigB1, 0.0)) + sum) / 2.0;
        // b0 + b1 equals `sum`, which gives unity gain at DC; the square root supplies b0 - b1.
        // Clamping at zero keeps rounding from producing a NaN.
        s.b1 = sum - s.b0;
        s.b2 = 0.0;
    }
    else
    {
        s.b0 = damping.q * std::sqrt (std::max (r, 0.0)) / (4.0 * phi1);
        s.b1 = -2.0 * s.b0;
        s.b2 = s.b0;
    }
    return s;
}

std::vector<Section> sectionsFor (double rate, CutKind kind, int slope, double fc)
{
    const double omega = 2.0 * pi * fc / rate;
    auto firstOrder = [&] { return kind == CutKind::highPass ? firstOrderHighPass (fc, rate) : firstOrderLowPass (fc, rate); };
    auto second = [&] (double zeta, double q) { return secondOrder (omega, { zeta, q }, kind); };
    // The sections' gains at the corner multiply to about 0.7071, half power, for each slope: for
    // 24 it is 0.5411961 * 1.30656296. Changing one q alone moves the corner level.
    switch (slope)
    {
        case 6: return { firstOrder() };
        case 18: return { firstOrder(), second (0.5, 1.0) };
        case 24: return { second (0.9238795, 0.5411961), second (0.3826834, 1.30656296) };
        case 48:
            return { second (0.9807853, 0.50979558), second (0.8314696, 0.60134489),
                     second (0.5555702, 0.89997622), second (0.1950903, 2.56291545) };
        default: return { second (0.70710678, 0.70710678) };
    }
}

// Transposed direct form II from zero state; the state words are kept in single precision.
void run (const Section& s, float* begin, float* end)
{
    float s1 = 0.0f;
    float s2 = 0.0f;
    for (float* p = begin; p != end; ++p)
    {
        const double x = *p;
        const double y = s.b0 * x + s1;
        // s1 takes the old s2, so it must be updated before s2 is overwritten.
        s1 = static_cast<float> (s2 + s.b1 * x - s.a1 * y);
        s2 = static_cast<float> (s.b2 * x - s.a2 * y);
        *p = static_cast<float> (y);
    }
}
} // namespace

void applyCutFilter (double rate, float* begin, float* end, CutKind kind, int slope, float hz)
{
    if (begin == nullptr || end <= begin || ! (rate > 0.0) || ! std::isfinite (rate))
        return;
    // Written as a negation so that a NaN corner also becomes 10 Hz. At a rate of 48000, a request
    // for 30000 Hz is limited to 23520.
    const double fc = ! (hz >= 10.0f) ? 10.0 : std::min (static_cast<double> (hz), 0.49 * rate);
    for (const auto& section : sectionsFor (rate, kind, slope, fc))
        run (section, begin, end);
}
} // namespace tonewell::dsp
