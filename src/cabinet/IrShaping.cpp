/*
 * Trims, filters and inverts an impulse response in place, and compares two settings. apply works
 * in a fixed order: the trim and its fade come first, so the cut filters run over the shortened
 * response, and inversion comes last.
 */
#include "cabinet/IrShaping.h"

#include "cabinet/IrCutFilter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tonewell::dsp
{
namespace
{
constexpr int shortestTrim = 64;

bool roughlyEqual (float a, float b) noexcept
{
    // The tolerance is absolute up to 1 and relative above it: near 20000 it is 0.2, so 20000.1
    // still matches.
    return std::fabs (a - b) <= 1e-5f * std::max ({ 1.0f, std::fabs (a), std::fabs (b) });
}

// A raised-cosine fade over the last samples so a trimmed response does not end in a click.
void fadeOut (std::vector<float>& samples, double rate)
{
    const int a = static_cast<int> (samples.size());
    // Four milliseconds, but at most a quarter of the response: 192 samples at 48 kHz, yet only 16
    // when 64 are left.
    const int fade = std::min (static_cast<int> (std::rint (rate * 0.004)), a / 4);
    if (fade <= 0)
        return;
    const float pi = 3.14159265358979323846f;
    float* tail = samples.data() + (a - fade);
    for (int k = 0; k < fade; ++k)
        tail[k] *= 0.5f + 0.5f * std::cos (pi * static_cast<float> (k + 1) / static_cast<float> (fade));
    samples.back() = 0.0f;
}
} // namespace

bool IrShaping::sameAs (const IrShaping& other) const noexcept
{
    // Values of switched-off stages are compared too, so a new cutoff counts as a change even
    // while its filter is off.
    return trimOn == other.trimOn && hpfOn == other.hpfOn && lpfOn == other.lpfOn && invert == other.invert
           && hpfSlope == other.hpfSlope && lpfSlope == other.lpfSlope && roughlyEqual (trim, other.trim)
           && roughlyEqual (hpfHz, other.hpfHz) && roughlyEqual (lpfHz, other.lpfHz);
}

void IrShaping::apply (std::vector<float>& samples, double rate) const
{
    const int n = static_cast<int> (samples.size());
    int kept = n;
    // Responses under 64 samples stay whole, which also keeps the clamp's bounds in order. Of 1000
    // samples a trim of 0.25 keeps 250, and 0.01 keeps 64 rather than 10.
    if (trimOn && n >= shortestTrim)
        kept = std::clamp (static_cast<int> (std::rint (static_cast<float> (n) * trim)), shortestTrim, n);
    if (kept < n)
    {
        samples.resize (static_cast<size_t> (kept));
        fadeOut (samples, rate);
    }

    float* begin = samples.data();
    float* end = begin + samples.size();
    if (hpfOn)
        applyCutFilter (rate, begin, end, CutKind::highPass, hpfSlope, hpfHz);
    if (lpfOn)
        applyCutFilter (rate, begin, end, CutKind::lowPass, lpfSlope, lpfHz);
    if (invert)
        for (auto& s : samples)
            s = -s;
}

int IrShaping::slopeForChoice (float index) noexcept
{
    static constexpr std::array<int, 5> slopes { 6, 12, 18, 24, 48 };
    // Must precede the cast below, which is undefined for NaN or infinity.
    if (! std::isfinite (index))
        return 12;
    // A fractional index counts as the entry it lies in, so 2.6 is still the third slope.
    const int i = index <= 0.0f ? 0 : index >= 4.0f ? 4 : static_cast<int> (index);
    return slopes[static_cast<size_t> (i)];
}
} // namespace tonewell::dsp
