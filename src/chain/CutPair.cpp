/*
 * Filters audio in place through two second-order Butterworth sections in series, each with its
 * own on/off fade and gliding corner. The first process call after prepare adopts the settings
 * outright; later changes are smoothed. Each section cuts a piece into spans at grid boundaries,
 * moves its corner only there, and filters the span for each channel. Fade, corner and grid
 * position are shared by a section's channels, while coefficients and filter states are held per
 * channel.
 */
#include "chain/CutPair.h"

#include "chain/FilterMath.h"

#include <algorithm>
#include <cmath>

namespace tonewell::dsp
{
namespace
{
constexpr double pi = 3.141592653589793;

// |ln(a / b)| above which a corner still glides; log2 distances are compared instead.
constexpr double glideSnapLog2 = 0.001 * cmath::log2e;
} // namespace

double CutPair::normaliseCorner (double hz, double sampleRate) noexcept
{
    // The negated comparison also catches NaN, which would otherwise reach the logarithms and the
    // design.
    if (! (hz >= 1.0))
        return 1.0;
    // Staying below half the sample rate keeps the bilinear design valid: at 48000 Hz the ceiling
    // is 21600 Hz.
    return std::min (hz, 0.45 * sampleRate);
}

void CutPair::prepare (double sampleRate) noexcept
{
    rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    // A full fade takes 15 ms: at 48000 Hz the step is 1/720, so 720 samples.
    fadeIncrement = static_cast<float> (1000.0 / (15.0 * rate));
    // Per 32-sample step the log distance to the target shrinks by this factor: 1 % in 30 ms.
    glideFactor = cmath::exp2 (-cmath::log2e * 32.0 / (0.03 * rate / 4.6));
    // Defers the design to the next process call, since the settings are not known here.
    designed = false;
}

void CutPair::designIfNeeded (const Settings& settings) noexcept
{
    if (designed)
        return;
    high.setUp (settings.highOn, settings.highHz, rate);
    low.setUp (settings.lowOn, settings.lowHz, rate);
    designed = true;
}

void CutPair::process (float* const* channels, int channelCount, int n, const Settings& settings) noexcept
{
    designIfNeeded (settings);
    high.runSection (channels, channelCount, n, settings.highOn, settings.highHz, rate, fadeIncrement, glideFactor);
    low.runSection (channels, channelCount, n, settings.lowOn, settings.lowHz, rate, fadeIncrement, glideFactor);
}

void CutPair::Section::setUp (bool on, double hz, double sampleRate) noexcept
{
    // Starts at the end of the fade with the corner in place, so neither ramps in. The corner must
    // be set before design reads it.
    fadeShare = on ? 1.0f : 0.0f;
    corner = normaliseCorner (hz, sampleRate);
    design (sampleRate);
    clearStates();
    gridPhase = 0;
}

void CutPair::Section::design (double sampleRate) noexcept
{
    // Bilinear Butterworth, Q = 1/sqrt(2). 1 - cos w is taken as 2 sin^2(w/2), which keeps
    // its precision for low corners.
    const double w = 2.0 * pi * corner / sampleRate;
    const double sinHalf = cmath::sin (0.5 * w);
    const double oneMinusCos = 2.0 * sinHalf * sinHalf;
    const double cosW = 1.0 - oneMinusCos;
    const double alpha = cmath::sin (w) / std::sqrt (2.0);
    const double a0 = 1.0 + alpha;

    Coefficients c;
    if (highPass)
    {
        c.b0 = (2.0 - oneMinusCos) / 2.0 / a0;
        c.b1 = -(2.0 - oneMinusCos) / a0;
    }
    else
    {
        c.b0 = oneMinusCos / 2.0 / a0;
        c.b1 = oneMinusCos / a0;
    }
    // Both responses have symmetric numerators, so b2 equals b0 in either case.
    c.b2 = c.b0;
    c.a1 = -2.0 * cosW / a0;
    c.a2 = (1.0 - alpha) / a0;
    for (auto& copy : coefficients)
        copy = c;
}

void CutPair::Section::followFirstChannel() noexcept
{
    // A one-channel run advances only the first channel's state; this copy lets the second
    // continue from the same point. The fade, corner and grid position are already common to both.
    coefficients[1] = coefficients[0];
    state[1] = state[0];
}

void CutPair::followFirstChannel() noexcept
{
    high.followFirstChannel();
    low.followFirstChannel();
}

void CutPair::Section::clearStates() noexcept
{
    for (auto& s : state)
        s = State {};
}

void CutPair::Section::glideTowards (double target, double sampleRate, double glide) noexcept
{
    if (target == corner)
        return;
    const double logTarget = cmath::log2 (target);
    const double logCorner = cmath::log2 (corner);
    // Moves by a share of the distance in octaves. With a factor of 0.9, going from 100 to 200 Hz
    // leaves 0.9 octave, so the corner becomes about 107 Hz. The snap ends the approach, after
    // which the equality test above saves the redesign.
    if (std::abs (logTarget - logCorner) > glideSnapLog2)
        corner = cmath::exp2 ((logCorner - logTarget) * glide + logTarget);
    else
        corner = target;
    design (sampleRate);
}

float CutPair::Section::filterSpan (float* const* channels, int channelCount, int start, int length, bool on,
                                    float fadeStep) noexcept
{
    const float onTarget = on ? 1.0f : 0.0f;
    const bool fading = fadeShare != onTarget;
    float fadeReached = fadeShare;

    if (channelCount == 0 && fading)
    {
        // No audio, but the fade still runs its course.
        for (int i = 0; i < length; ++i)
            fadeReached = on ? std::min (fadeReached + fadeStep, 1.0f) : std::max (fadeReached - fadeStep, 0.0f);
        return fadeReached;
    }

    for (int ch = 0; ch < channelCount; ++ch)
    {
        float* data = channels[ch] + start;
        const Coefficients& c = coefficients[ch];
        double z1 = state[ch].z1;
        double z2 = state[ch].z2;
        // Every channel starts from the same stored share, which stays unchanged until the caller
        // assigns the returned value, so all channels get an identical ramp.
        float fade = fadeShare;

        for (int i = 0; i < length; ++i)
        {
            const double x = data[i];
            const double y = c.b0 * x + z1;
            // Transposed direct form II: z1 needs the old z2, so it is updated first.
            z1 = c.b1 * x - c.a1 * y + z2;
            z2 = c.b2 * x - c.a2 * y;
            if (! fading)
            {
                data[i] = static_cast<float> (y);
                continue;
            }
            fade = on ? std::min (fade + fadeStep, 1.0f) : std::max (fade - fadeStep, 0.0f);
            data[i] = static_cast<float> (x + (y - x) * static_cast<double> (fade));
        }

        // The state is recursive, so one non-finite value would persist into every later span;
        // zeroing restarts the filter. Tiny values are flushed too, to keep decaying tails out of
        // slow denormal arithmetic.
        if (! std::isfinite (z1) || ! std::isfinite (z2))
            z1 = z2 = 0.0;
        z1 = std::abs (z1) < 1.0e-15 ? 0.0 : z1;
        z2 = std::abs (z2) < 1.0e-15 ? 0.0 : z2;
        state[ch].z1 = z1;
        state[ch].z2 = z2;
        fadeReached = fade;
    }
    return fadeReached;
}

void CutPair::Section::runSection (float* const* channels, int channelCount, int n, bool on, double hz,
                                   double sampleRate, float fadeStep, double glide) noexcept
{
    if (n < 1)
        return;
    // Null channels count as zero channels, so the fade and glide still advance without audio.
    const int count = channels != nullptr ? std::clamp (channelCount, 0, maxChannels) : 0;
    const double target = normaliseCorner (hz, sampleRate);

    if (! on && fadeShare <= 0.0f)
    {
        // Off: no audio work, but the corner follows at once so a switch-on starts there.
        if (target != corner)
        {
            corner = target;
            design (sampleRate);
        }
        gridPhase = (gridPhase + n) % gridLength;
        return;
    }

    int done = 0;
    while (done < n)
    {
        if (gridPhase == 0)
            glideTowards (target, sampleRate, glide);

        // Ending spans on the grid keeps corner steps at the same sample positions however the
        // audio is split. With a grid of 32 and a phase of 20, 50 samples run as 12, 32 and 6.
        const int length = std::min (n - done, gridLength - gridPhase);
        fadeShare = filterSpan (channels, count, done, length, on, fadeStep);
        done += length;
        gridPhase = (gridPhase + length) % gridLength;

        if (! on && fadeShare <= 0.0f)
        {
            // Faded out: the rest of the piece passes dry.
            clearStates();
            // Counts the skipped samples too, so the grid stays aligned with the stream.
            gridPhase = (gridPhase + (n - done)) % gridLength;
            return;
        }
    }
}
} // namespace tonewell::dsp
