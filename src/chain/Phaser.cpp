/*
 * Turns block settings into clamped targets and glides towards them sample by sample, so a changed
 * knob never jumps. For each sample the swept oscillator sets one all-pass coefficient per
 * channel, the feedback loop is solved from the stored states, and the six stages are then run to
 * get the output and the new states. Four or six stages is a crossfade between two taps of the
 * same chain. The oscillator phase is shared by the channels. process does not look at the
 * initialised flag, which is kept for the owner.
 */
#include "chain/Phaser.h"

#include "chain/FilterMath.h"

#include <algorithm>
#include <cmath>

namespace tonewell::dsp
{
namespace
{
constexpr double pi = 3.141592653589793;
constexpr double centreHz = 707.1067811865476;     // 500 * sqrt 2: geometric centre of the sweep
constexpr double octavesEachWay = 1.8219280948873624; // 200 Hz .. 2500 Hz at full depth

double smoothTowards (double value, double target, double coefficient) noexcept
{
    const double next = target + (value - target) * coefficient;
    // The glide would otherwise creep on without end; snapping within 1e-9 lets it land exactly on
    // the target.
    return std::fabs (next - target) < 1e-9 ? target : next;
}

double fraction (double x) noexcept
{
    return x - std::floor (x);
}
} // namespace

Phaser::Settings Phaser::Settings::fromParameters (float mixPercent, float rateHz, float depthValue, float feedbackValue,
                                                   float stagesRaw) noexcept
{
    return Settings { mixPercent / 100.0f, rateHz, depthValue, feedbackValue, stagesRaw > 0.5f ? 6 : 4 };
}

Phaser::Targets Phaser::targetsOf (const Settings& s) noexcept
{
    Targets t {};
    // Clamping lets a NaN through, and once in a smoothed value it would stay there, so non-finite
    // settings get fixed fallbacks first.
    t.mix = std::isfinite (s.mix) ? std::clamp (static_cast<double> (s.mix), 0.0, 1.0) : 0.0;
    t.depth = std::isfinite (s.depth) ? std::clamp (static_cast<double> (s.depth), 0.0, 1.0) : 0.0;
    t.rate = std::isfinite (s.rate) ? std::clamp (static_cast<double> (s.rate), 0.0, 8.0) : 0.05;
    t.feedback = std::isfinite (s.feedback) ? std::clamp (static_cast<double> (s.feedback), 0.0, 0.5) : 0.0;
    t.blend = s.stages == 6 ? 1.0 : 0.0;
    return t;
}

void Phaser::setSmoothed (const Targets& t) noexcept
{
    mix = t.mix;
    depth = t.depth;
    feedback = t.feedback;
    blend = t.blend;
    rate = t.rate;
}

void Phaser::prepare (double rateHz, const Settings& current) noexcept
{
    sampleRate = rateHz > 0.0 ? rateHz : 48000.0;
    smoothing = cmath::onePoleCoefficient (0.02, sampleRate);
    rateSmoothing = cmath::onePoleCoefficient (0.05, sampleRate);
    oscillatorPhase = 0.0;
    states = {};
    channelsInUse = 0;
    setSmoothed (targetsOf (current));
    initialised = false;
}

void Phaser::initialise (const Settings& current) noexcept
{
    oscillatorPhase = 0.0;
    states = {};
    channelsInUse = 0;
    setSmoothed (targetsOf (current));
    initialised = true;
}

void Phaser::process (float* const* channels, unsigned numChannels, int numSamples, const Settings& settings) noexcept
{
    if (numSamples < 1)
        return;
    const int count = static_cast<int> (std::min (numChannels, static_cast<unsigned> (maxChannels)));
    if (count > 0 && channels == nullptr)
        return;
    // A channel that was absent in the previous call starts from empty states instead of its old
    // signal.
    for (int c = channelsInUse; c < count; ++c)
        states[static_cast<size_t> (c)] = {};
    channelsInUse = count;

    const Targets target = targetsOf (settings);

    for (int i = 0; i < numSamples; ++i)
    {
        mix = smoothTowards (mix, target.mix, smoothing);
        depth = smoothTowards (depth, target.depth, smoothing);
        feedback = smoothTowards (feedback, target.feedback, smoothing);
        blend = smoothTowards (blend, target.blend, smoothing);
        rate = smoothTowards (rate, target.rate, rateSmoothing);

        double b = feedback;
        // At mix 0.5 the limit is 1 / 2, the largest feedback allowed, so it sets in without a
        // jump; at mix 1 it is 1 / 3.
        if (mix > 0.5)
            b = std::min (b, 1.0 / (2.0 * mix + 1.0)); // keeps the loop stable at high mix
        const double t = blend;

        for (int c = 0; c < count; ++c)
        {
            auto& s = states[static_cast<size_t> (c)];
            const double osc = cmath::sin (2.0 * pi * fraction (oscillatorPhase + 0.25 * c));
            const double octaves = std::clamp (osc, -1.0, 1.0) * std::clamp (depth, 0.0, 1.0) * octavesEachWay;
            // Staying below half the sample rate keeps the tangent finite and positive at low
            // rates.
            const double hz = std::min (centreHz * cmath::exp2 (octaves), 0.45 * sampleRate);
            const double g = cmath::tan (pi * hz / sampleRate);
            const double G = g / (1.0 + g);
            // One stage gives O * input + P * state, which is what the stage loop below computes
            // step by step.
            const double O = 2.0 * G - 1.0;
            const double P = 2.0 * (1.0 - G);

            // Solve the feedback loop in closed form: the chain output is linear in its input.
            const double q4 = (((P * s[0]) * O + P * s[1]) * O + P * s[2]) * O + P * s[3];
            // q4 and q6 are what the states alone put out after four and six stages; o4 and o6 are
            // the gains from the chain's input.
            const double q6 = (q4 * O + P * s[4]) * O + P * s[5];
            const double o2 = O * O, o4 = o2 * o2, o6 = o4 * o2;
            const double q = (1.0 - t) * q4 + t * q6;
            const double r = (1.0 - t) * o4 + t * o6;

            const float in = channels[c][i];
            const double x = std::isfinite (in) ? static_cast<double> (in) : 0.0;
            // Solves stageIn = x + b * (q + r * stageIn). With r at most 1 and b at most 0.5 the
            // divisor stays at 0.5 or more.
            double stageIn = (x + b * q) / (1.0 - b * r);
            double out4 = 0.0;
            for (int k = 0; k < stageCount; ++k)
            {
                const double v = (stageIn - s[static_cast<size_t> (k)]) * G;
                const double low = s[static_cast<size_t> (k)] + v;
                s[static_cast<size_t> (k)] += 2.0 * v;
                stageIn = 2.0 * low - stageIn;
                if (k == 3)
                    out4 = stageIn;
            }
            const double y = (1.0 - t) * out4 + t * stageIn;
            // Where the chain inverts the signal, y is -x / (1 + b); the factor restores -x, so
            // mix 0.5 cancels it fully.
            channels[c][i] = static_cast<float> (x + mix * ((1.0 + b) * y - x));
        }

        oscillatorPhase = fraction (oscillatorPhase + rate / sampleRate);
    }

    // Clears broken or vanishing states once per block, so neither carries into the next call.
    for (int c = 0; c < count; ++c)
        for (auto& v : states[static_cast<size_t> (c)])
            if (! std::isfinite (v) || std::fabs (v) < 1e-15)
                v = 0.0;
}
} // namespace tonewell::dsp
