/*
 * Turns each sidechain sample into a gain in dB: a one-pole level follows the rectified or squared
 * input, the static curve maps that level to a target gain, and a second one-pole moves the
 * smoothed gain towards it. setParameters works out the coefficients from the sample rate held at
 * that moment, so a rate set afterwards counts only from the next setParameters.
 */
#include "ReferenceLevelDetector.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tonewell::test
{
float ReferenceLevelDetector::timeCoefficient (double ms, double rate) noexcept
{
    const double seconds = ms * 0.001;
    if (! std::isfinite (seconds) || seconds <= 0.0 || ! std::isfinite (rate) || rate <= 0.0)
        return 0.0f;

    const double c = std::exp (-1.0 / (seconds * rate));
    if (c < 1e-15)
        return 0.0f;
    if (c >= 1.0)
        return std::nextafter (1.0f, 0.0f);
    const float f = static_cast<float> (c);
    return f >= 1.0f ? std::nextafter (1.0f, 0.0f) : f;
}

void ReferenceLevelDetector::setParameters (const DynamicsSettings& s) noexcept
{
    const int newMode = s.detectorMode == 1 ? 1 : 0;
    // Mode 1 holds a squared level and mode 0 a plain one, so a held 0.5 becomes 0.25 on going to
    // mode 1.
    if (newMode != detectorMode)
    {
        // Keep the held level meaningful across the change of measure.
        float converted = newMode == 1 ? level * level : std::sqrt (level);
        level = std::isfinite (converted) ? converted : 0.0f;
    }
    detectorMode = newMode;

    gain.mode = s.computerMode;
    if (std::isfinite (s.thresholdDb) && std::isfinite (s.ratio) && s.ratio > 1.0)
    {
        gain.thresholdDb = s.thresholdDb;
        gain.ratio = s.ratio;
    }
    else
    {
        gain.thresholdDb = 0.0;
        gain.ratio = 1.0;
    }
    gain.kneeDb = std::isfinite (s.kneeDb) && s.kneeDb >= 0.0 ? s.kneeDb : 0.0;
    gain.rangeDb = std::isfinite (s.rangeDb) && s.rangeDb >= 0.0 ? std::min (400.0, s.rangeDb) : 0.0;

    attackMs = s.attackMs;
    releaseMs = s.releaseMs;
    attackCoefficient = timeCoefficient (attackMs, sampleRate);
    releaseCoefficient = timeCoefficient (releaseMs, sampleRate);

    rmsWindowMs = s.rmsWindowMs;
    rmsCoefficient = detectorMode == 1 ? timeCoefficient (rmsWindowMs, sampleRate) : 0.0f;
}

float ReferenceLevelDetector::process (float sidechain) noexcept
{
    double e = std::isfinite (sidechain) ? std::min (static_cast<double> (std::fabs (sidechain)), 1e6) : 0.0;
    if (detectorMode == 1)
        e *= e;

    // In mode 0 the coefficient is 0, so level is simply the rectified sample.
    level = static_cast<float> (e + (static_cast<double> (level) - e) * rmsCoefficient);

    const double measured = detectorMode == 1 ? std::sqrt (static_cast<double> (level)) : static_cast<double> (level);
    // The floor keeps the logarithm finite: silence reads as -240 dB.
    const double levelDb = 20.0 * std::log10 (std::max (measured, 1e-12));
    const double target = gain.gainDb (levelDb);

    const double current = smoothed;
    // Comparing magnitudes makes attack the move away from 0 dB, for a cut as for a boost: from -2
    // to -6 dB attacks, back to -2 dB releases.
    const double k = std::fabs (target) > std::fabs (current) ? attackCoefficient : releaseCoefficient;
    smoothed = static_cast<float> (target + (current - target) * k);
    return smoothed;
}

void ReferenceLevelDetector::reset() noexcept
{
    level = 0.0f;
    smoothed = 0.0f;
}

void ReferenceLevelDetector::flush() noexcept
{
    // Mode 1 holds squares, so 1e-30 there is the same amplitude as 1e-15.
    const float tiny = detectorMode == 1 ? 1e-30f : 1e-15f;
    if (! std::isfinite (level) || std::fabs (level) < tiny)
        level = 0.0f;
    if (! std::isfinite (smoothed) || std::fabs (smoothed) < 1e-15f)
        smoothed = 0.0f;
}
} // namespace tonewell::test
