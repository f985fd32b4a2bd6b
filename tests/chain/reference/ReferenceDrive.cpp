#include "ReferenceDrive.h"

#include "chain/FilterMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tonewell::test
{
namespace
{
constexpr double pi = 3.141592653589793;

constexpr double toneGainTable[11] = { -4.6, -3.7, -2.3, -1.2, -0.5, 0.0, 0.6, 2.1, 4.9, 10.2, 13.5 };
constexpr double toneFrequencyTable[11] = { 497, 403, 326, 100, 109, 300, 114, 420, 1063, 3187, 5289 };
constexpr double levelTable[11] = { -11.47, -12.7, -13.77, -14.76, -15.59, -16.33, -16.97, -17.53, -18.01, -18.42, -18.76 };

double powerOfTen (double x) noexcept
{
    return dsp::cmath::exp2 (x * 3.321928094887362);
}

double expE (double x) noexcept
{
    return dsp::cmath::exp2 (x * dsp::cmath::log2e);
}

// Trapezoidal one-pole low-pass step: returns the low-passed value.
double lowPass (double x, double& state, double c) noexcept
{
    const double d = (x - state) * c;
    const double lp = state + d;
    state = lp + d;
    return lp;
}
} // namespace

double ReferenceDrive::onePole (double hz, double rate) noexcept
{
    const double k = dsp::cmath::tan (pi * std::min (hz, 0.45 * rate) / rate);
    return k / (1.0 + k);
}

double ReferenceDrive::levelCurve (double gainFraction) noexcept
{
    const double x = 10.0 * std::clamp (gainFraction, 0.0, 1.0);
    const int i = std::min (static_cast<int> (std::floor (x)), 9);
    const double f = x - i;
    const double p0 = levelTable[std::max (i - 1, 0)];
    const double p1 = levelTable[i];
    const double p2 = levelTable[i + 1];
    const double p3 = levelTable[std::min (i, 8) + 2];
    return p1 + 0.5 * f * ((p2 - p0) + f * ((2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) + f * (3.0 * (p1 - p2) + p3 - p0)));
}

void ReferenceDrive::prepare (double rate)
{
    sampleRate = rate > 0.0 ? rate : 48000.0;
    factor = sampleRate <= 50000.0 ? 8 : (sampleRate <= 100000.0 ? 4 : 2);
    ready = fir.design (factor, 2, 64);
    glideStep = static_cast<float> (640000.0 / (20.0 * sampleRate));
    volumeCoefficient = 1.0 - expE (-64000.0 / (10.0 * sampleRate));
    clear();
}

void ReferenceDrive::clear() noexcept
{
    s1 = s2 = s3 = s4 = s5 = s6 = s7 = 0.0;
    diodeVoltage = 0.0;
    fir.clearHistory();
    streamA.fill (0.0f);
    streamB.fill (0.0f);
    upA.fill (0.0f);
    upB.fill (0.0f);
    upOut.fill (0.0f);
    initialised = false;
}

void ReferenceDrive::setTargets (float g, float t, float v) noexcept
{
    if (std::isfinite (g))
        gainTarget = g;
    if (std::isfinite (t))
        toneTarget = t;
    if (std::isfinite (v))
        volumeTarget = v;
}

void ReferenceDrive::designCircuit() noexcept
{
    const double g = std::clamp (static_cast<double> (gain), 0.0, 10.0) / 10.0;
    const double t = std::clamp (static_cast<double> (tone), 0.0, 10.0);
    const double oversampledRate = factor * sampleRate;

    const double distortion = powerOfTen ((18.5 + (38.0 - 18.5) * g) / 20.0);
    r2End = (distortion - 1.0) * r1;

    c720 = onePole (720.0, sampleRate);
    feedbackCorner = 1.0 / (2.0 * pi * r2End * feedbackCapacitance);
    cFeedback = onePole (feedbackCorner, sampleRate);

    c600 = onePole (600.0, oversampledRate);
    c1500 = onePole (1500.0, oversampledRate);
    shelfGain = powerOfTen (9.0 / 20.0) - 1.0;
    c8500 = onePole (8500.0, oversampledRate);
    c12 = onePole (12.0, oversampledRate);

    const int i = std::min (static_cast<int> (std::floor (t)), 9);
    const double f = t - i;
    toneGain = powerOfTen ((toneGainTable[i] + (toneGainTable[i + 1] - toneGainTable[i]) * f) / 20.0);
    const double toneHz = toneFrequencyTable[i]
                          * dsp::cmath::exp2 (f * dsp::cmath::log2 (toneFrequencyTable[i + 1] / toneFrequencyTable[i]));
    cTone = onePole (toneHz, oversampledRate);
    toneStage = t != 5.0;

    if (! initialised)
    {
        r2Start = r2End;
        volume = std::clamp (static_cast<double> (volumeTarget), -12.0, 12.0);
        levelStart = levelEnd = powerOfTen ((levelCurve (g) + volume) / 20.0);
    }
}

ReferenceDrive::ClipperBounds ReferenceDrive::clipperBounds (double current, double resistance) noexcept
{
    const double e = current * resistance;
    ClipperBounds b { std::min (e, 0.0), std::max (e, 0.0) };
    if (std::fabs (e) > 0.2)
    {
        // The diodes alone bound the voltage on the side the current flows.
        const double diodeOnly = thermalVoltage * std::asinh (current / (2.0 * saturationCurrent));
        if (current > 0.0)
            b.upper = std::min (b.upper, diodeOnly);
        else
            b.lower = std::max (b.lower, diodeOnly);
    }
    return b;
}

double ReferenceDrive::newtonStep (double current, double resistance, double v) noexcept
{
    const double exponent = v / thermalVoltage;
    const double w = exponent > 80.0 ? std::exp (80.0) : (exponent < -80.0 ? 1.8048513878454153e-35 : std::exp (exponent));
    const double inverse = 1.0 / w;
    const double f = saturationCurrent * (w - inverse) + v / resistance - current;
    const double slope = (saturationCurrent / thermalVoltage) * (w + inverse) + 1.0 / resistance;
    return v - f / slope;
}

double ReferenceDrive::solveBounded (double current, double resistance, double previous, const ClipperBounds& b) noexcept
{
    const double next = newtonStep (current, resistance, std::clamp (previous, b.lower, b.upper));
    if (next >= b.lower && next <= b.upper)
        return next;
    return std::clamp (newtonStep (current, resistance, next > b.upper ? b.upper : b.lower), b.lower, b.upper);
}

double ReferenceDrive::solveClipper (double current, double resistance, double previous) const noexcept
{
    return solveBounded (current, resistance, previous, clipperBounds (current, resistance));
}

void ReferenceDrive::process (float* x, int n) noexcept
{
    if (! ready || x == nullptr || n <= 0)
        return;

    if (! initialised)
    {
        gain = gainTarget;
        tone = toneTarget;
        designCircuit();
        initialised = true;
    }

    for (int pos = 0; pos < n; pos += chunkSize)
        processChunk (x + pos, std::min (chunkSize, n - pos));
    flushStates();
}

double ReferenceDrive::oversampledSample (double a, double b, double ramp) noexcept
{
    const double r2 = r2Start + (r2End - r2Start) * ramp;
    const double current = b / r1;

    // Newton from the previous voltage until two results agree within 1 mV (4 solves at most).
    const auto bounds = clipperBounds (current, r2);
    double vd = solveBounded (current, r2, diodeVoltage, bounds);
    for (int solves = 1; solves < 4; ++solves)
    {
        const double next = solveBounded (current, r2, vd, bounds);
        const bool settled = std::fabs (next - vd) < 0.001;
        vd = next;
        if (settled)
            break;
    }
    diodeVoltage = vd;

    double u = a + vd;
    u -= lowPass (u, s3, c12); // DC blocker
    const double y1 = lowPass (u, s4, c600);
    const double y2 = y1 + shelfGain * (y1 - lowPass (y1, s5, c1500));
    const double toneLow = lowPass (y2, s6, cTone);
    const double y3 = toneStage ? toneLow + toneGain * (y2 - toneLow) : y2;
    return lowPass (y3, s7, c8500);
}

void ReferenceDrive::processChunk (float* x, int n) noexcept
{
    const double h = static_cast<double> (n) / chunkSize;
    r2Start = r2End;
    levelStart = levelEnd;

    bool moved = false;
    for (auto* knob : { &gain, &tone })
    {
        const float target = knob == &gain ? gainTarget : toneTarget;
        const float difference = target - *knob;
        if (std::fabs (difference) < 1e-6f)
            continue;
        const float limit = static_cast<float> (glideStep * h);
        *knob += std::clamp (difference, -limit, limit);
        moved = true;
    }
    if (moved)
        designCircuit();

    const double volumeGoal = std::clamp (static_cast<double> (volumeTarget), -12.0, 12.0);
    if (std::fabs (volumeGoal - volume) >= 1e-4)
        volume += h * (volumeGoal - volume) * volumeCoefficient;
    else
        volume = volumeGoal;
    const double g = std::clamp (static_cast<double> (gain), 0.0, 10.0) / 10.0;
    levelEnd = powerOfTen ((levelCurve (g) + volume) / 20.0);

    // Base rate: the direct stream and the band-limited stream that drives the diodes.
    for (int i = 0; i < n; ++i)
    {
        const double in = std::isfinite (x[i]) ? static_cast<double> (x[i]) : 0.0;
        const double v = in / inputScale;
        const double hp = v - lowPass (v, s1, c720);
        const double y = lowPass (hp, s2, cFeedback);
        streamA[static_cast<size_t> (i)] = static_cast<float> (v);
        streamB[static_cast<size_t> (i)] = static_cast<float> (y);
    }

    const float* streams[] = { streamA.data(), streamB.data() };
    float* up[] = { upA.data(), upB.data() };
    fir.upsample (streams, 2, n, up);

    const int total = n * factor;
    for (int j = 0; j < total; ++j)
    {
        const double ramp = static_cast<double> (j + 1) / total;
        const double y = oversampledSample (upA[static_cast<size_t> (j)], upB[static_cast<size_t> (j)], ramp);
        float o = static_cast<float> (y * inputScale * (levelStart + (levelEnd - levelStart) * ramp));
        const float magnitude = std::fabs (o);
        if (magnitude > softLimit)
        {
            const float s = std::clamp ((magnitude - softLimit) / softKnee, -3.0f, 3.0f);
            o = std::copysign (softLimit + softKnee * s * (s * s + 27.0f) / (9.0f * s * s + 27.0f), o);
        }
        upOut[static_cast<size_t> (j)] = o;
    }

    const float* oversampled[] = { upOut.data() };
    float* out[] = { x };
    fir.downsample (oversampled, 1, n, out);

    for (int i = 0; i < n; ++i)
    {
        if (std::fabs (x[i]) > outputCeiling)
        {
            x[i] = std::copysign (outputCeiling, x[i]);
            if (clipCount < std::numeric_limits<int>::max()) // a long session must not overflow it
                ++clipCount;
        }
    }
}

void ReferenceDrive::flushStates() noexcept
{
    for (double* state : { &s1, &s2, &s3, &s4, &s5, &s6, &s7 })
        if (! std::isfinite (*state) || std::fabs (*state) < 1e-25)
            *state = 0.0;
    if (! std::isfinite (diodeVoltage))
        diodeVoltage = 0.0;
}
} // namespace tonewell::test
