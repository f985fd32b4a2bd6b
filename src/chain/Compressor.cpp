/*
 * Compresses one channel in place by blending a compressed copy, with automatic make-up, against
 * the dry input. process copies the block, then alternates tick, which turns the controls into
 * coefficients about once per millisecond, with runStretch, which runs the detector filter, the
 * engines and the final mix. Engine A runs throughout; for characters from opto on, engine B is
 * crossfaded in over it by weight. Averages and peaks measured per sample steer later ticks.
 * prepare sizes the buffers and has to come first; idleReset clears the running state.
 */
#include "chain/Compressor.h"

#include "chain/FilterMath.h"
#include "chain/SpanMath.h"

#include <algorithm>
#include <cmath>

namespace tonewell::dsp
{
namespace
{
constexpr double pi = 3.141592653589793;

// Milliseconds, one row per character number and one column per attack index, from slowest to
// fastest.
constexpr double attackTable[5][3] = {
    { 30.0, 15.0, 5.0 }, // Smooth
    { 30.0, 15.0, 5.0 }, // Punchy
    { 20.0, 10.0, 5.0 }, // Opto
    { 3.0, 1.0, 0.3 },   // FET
    { 12.0, 6.0, 3.0 },  // Squash
};

// Milliseconds as fast and slow ends; tick picks one end or a point between them.
constexpr double releaseTable[5][2] = {
    { 80.0, 400.0 },
    { 80.0, 400.0 },
    { 400.0, 2000.0 },
    { 50.0, 500.0 },
    { 250.0, 900.0 },
};

double expE (double x) noexcept
{
    return cmath::exp2 (x * cmath::log2e);
}

double cosine (double x) noexcept
{
    return cmath::sin (x + 0.5 * pi);
}

// 1 - e^(-1 / (seconds * rate)): the step of a one-pole follower.
double stepFor (double seconds, double rate) noexcept
{
    // A step of 1 makes the follower take its input at once and avoids dividing by zero.
    if (seconds <= 0.0)
        return 1.0;
    return 1.0 - expE (-1.0 / (seconds * rate));
}

// Soft knee 8 dB wide around the threshold; o is the level over it in dB. It joins both straight
// parts without a corner: -4 gives 0, 0 gives 1, 4 gives 4, and above that the value itself.
double kneeFunction (double o) noexcept
{
    if (o <= -4.0)
        return 0.0;
    if (o < 4.0)
        return (o + 4.0) * (o + 4.0) / 16.0;
    return o;
}

// Lands exactly on the target, which lets process compare amountGlide with 0.
double moveTowards (double value, double target, double step) noexcept
{
    if (value < target)
        return std::min (value + step, target);
    if (value > target)
        return std::max (value - step, target);
    return value;
}

constexpr double octavesPerDecibel = 0.16609640474436813; // log2(10) / 20, for 10^(dB / 20)
constexpr double decibelsPerOctave = 6.020599913279624;   // 20 log10(2), for 20 log10(x)
} // namespace

void Compressor::prepare (double sampleRate, int maximumBlock)
{
    const bool rateUsable = std::isfinite (sampleRate) && sampleRate > 0.0;
    // An unusable rate still gets finite coefficients from 48 kHz, but ready stays false and
    // process leaves the signal alone.
    fs = rateUsable ? sampleRate : 48000.0;
    maxBlock = maximumBlock;

    controlTick = std::max (1, static_cast<int> (std::lround (0.001 * fs)));
    amountStep = 1.0 / (0.02 * fs);
    // The full ranges of 48 dB and 8.5 ratio units take 20 ms, moved once per tick: 2.4 dB and
    // 0.425 at 48 kHz.
    thresholdStep = 48.0 * controlTick / (0.02 * fs);
    ratioStep = 8.5 * controlTick / (0.02 * fs);
    fadeInDelay = 0.075 * fs;
    fadeInLength = 0.015 * fs;

    autoCoefficient = stepFor (0.5, fs);
    averageCoefficient = stepFor (0.4, fs);
    followDownCoefficient = stepFor (0.03, fs);
    peakDecay = expE (-1.0 / (0.15 * fs));
    gateLevel = std::pow (10.0, -50.0 / 20.0);
    coefficient10 = stepFor (0.01, fs);
    coefficient100 = stepFor (0.1, fs);
    relaxCoefficient = stepFor (0.8, fs);
    weightStep = 1.0 / (0.015 * fs);

    const auto size = static_cast<size_t> (std::max (0, maximumBlock));
    for (auto* buffer : { &sidechain, &dry, &signalA, &signalB, &gainTrace, &gainTraceB, &mixNoMakeup, &compressed })
        buffer->assign (size, 0.0f);
    for (auto* buffer : { &passLevels, &passGains, &passValues })
        buffer->assign (size, 0.0);

    // Sidechain: RBJ high-pass at 30 Hz, Q 1/sqrt 2.
    const double corner = std::min (0.45 * fs, 30.0);
    const double w = 2.0 * pi * corner / fs;
    const double cw = cosine (w);
    const double alpha = cmath::sin (w) / std::sqrt (2.0);
    const double a0 = 1.0 + alpha;
    hpB0 = (1.0 + cw) / 2.0 / a0;
    hpB1 = -(1.0 + cw) / a0;
    hpB2 = hpB0;
    hpA1 = -2.0 * cw / a0;
    hpA2 = (1.0 - alpha) / a0;

    // Colour half-band: Blackman-windowed sinc, even taps summing to 0.5, centre 0.5.
    double evenSum = 0.0;
    for (int i = 0; i < 31; ++i)
    {
        halfBand[static_cast<size_t> (i)] = 0.0;
        // Odd taps are zero apart from the centre, and skipping i = 15 here also keeps t away from
        // 0, where the sinc would divide by zero.
        if (i % 2 != 0)
            continue;
        const double window = 0.42 - 0.5 * cosine (2.0 * pi * i / 30.0) + 0.08 * cosine (4.0 * pi * i / 30.0);
        const double t = (i - 15) / 2.0;
        const double sinc = cmath::sin (pi * t) / (pi * t);
        halfBand[static_cast<size_t> (i)] = window * 0.5 * sinc;
        evenSum += halfBand[static_cast<size_t> (i)];
    }
    for (int i = 0; i < 31; i += 2)
        halfBand[static_cast<size_t> (i)] *= 0.5 / evenSum;
    halfBand[15] = 0.5;
    // The even taps packed together, for the upsampling in colour.
    for (size_t m = 0; m < evenPhase.size(); ++m)
        evenPhase[m] = halfBand[2 * m];

    ready = false;
    if (rateUsable && fs <= 3000000.0 && maximumBlock > 0)
    {
        engineA.prepare (fs, 1, 0, std::max (1, static_cast<int> (std::lround (0.03 * fs))));
        ready = true;
    }
    idleReset();
}

void Compressor::idleReset() noexcept
{
    engineA.reset();
    hpZ1 = hpZ2 = 0.0;
    u = hold = meanSquare = colourEnvelope = darkState = 0.0;
    upRing.fill (0.0);
    downRing.fill (0.0);
    upPosition = downPosition = 0;
    averageReduction = makeup = peak = autoAverage = 0.0;
    sampleCounter = 0;
    samplesSinceReset = 0;
    amountGlide = 0.0;
    weight = 0.0;
    weightInitialised = false;
    engineBRan = engineBRunning = false;
    // The next tick jumps to the threshold and ratio targets, which are kept here, instead of
    // gliding from old values.
    firstTick = true;
    makeupSnap = false;
    settling = false;
    settlingCeiling = latestReduction = 0.0;
    settlingScale = 1.0;
    lastAttackIndex = lastReleaseIndex = -1;
    followDownLeft = 0;
    ran = false;
    written = false;
    graphActive = false;
    gainReductionDb = 0.0f;
}

void Compressor::presetAmount (double amount) noexcept
{
    idleReset();
    // The glide is placed after the reset, which zeroes it; a negative or NaN amount leaves it at
    // 0.
    if (amount >= 0.0)
        amountGlide = std::min (amount, 1.0);
    if (amount > 0.0)
    {
        makeupSnap = true;
        // Far past the start-up fade, so compression that is on from the beginning applies at
        // once; 2^40 is held exactly in a double.
        samplesSinceReset = std::int64_t { 1 } << 40;
    }
}

void Compressor::process (float* x, int n, const OnRamp& onRamp, int attackIndex, int releaseIndex,
                          double amount, double thresholdDb, double ratioValue, int character) noexcept
{
    amount = std::isfinite (amount) ? std::clamp (amount, 0.0, 1.0) : 0.0;
    if (std::isfinite (thresholdDb))
        thresholdTarget = std::clamp (thresholdDb, -48.0, 0.0);
    if (std::isfinite (ratioValue))
        ratioTarget = std::clamp (ratioValue, 1.5, 10.0);
    attackIndex = std::clamp (attackIndex, 0, 2);
    releaseIndex = std::clamp (releaseIndex, 0, 2);
    character = std::clamp (character, 0, 4);

    // Idle only once the glide has also reached 0, so turning the amount down fades out first. The
    // state is cleared once, when a run ends.
    if (amount == 0.0 && amountGlide == 0.0)
    {
        if (ran)
            idleReset();
        gainReductionDb = 0.0f;
        graphActive = false;
        return;
    }

    if (n < 1 || x == nullptr || ! ready || n > maxBlock)
        return;

    ran = true;
    // While the ramp stays at 0 the detectors and engines still run on the input, but x is left as
    // it came.
    written = onRamp.end > 0.0f || onRamp.ramping;
    std::copy (x, x + n, dry.begin());
    std::copy (x, x + n, signalA.begin());
    std::copy (x, x + n, signalB.begin());

    int position = 0;
    while (position < n)
    {
        if (sampleCounter == 0)
            tick (attackIndex, releaseIndex, character);
        // Stretches end at tick boundaries, and the counter carries over between blocks: with a
        // tick of 48, a block of 64 splits into 48 and 16, the next into 32 and 32.
        const int length = std::min (n - position, controlTick - sampleCounter);
        runStretch (x, position, length, n, onRamp, amount);
        sampleCounter = (sampleCounter + length) % controlTick;
        samplesSinceReset += length;
        position += length;
    }

    if (! written)
    {
        gainReductionDb = 0.0f;
        graphActive = false;
        return;
    }

    gainReductionDb = gainTrace[static_cast<size_t> (n - 1)];
    if (graphFeed != nullptr)
        feedGraph (n);
    else
        graphActive = false;
}

double Compressor::curveReduction (double levelDb, double thresholdDb, double ratioValue) noexcept
{
    // Level 0, threshold -20 and ratio 4 give 0.75 * 20 = 15 dB.
    return std::min ((1.0 - 1.0 / ratioValue) * kneeFunction (levelDb - thresholdDb), 60.0);
}

double Compressor::peakLevelDb() const noexcept
{
    return 20.0 * std::log10 (std::max (peak, 1.0e-12));
}

double Compressor::detectorLevelDb() const noexcept
{
    // The level the engine in use reads: its mean square where it averages, else the input's
    // recent peak (a peak detector follows every sample; no level it reads exceeds the peak).
    if (weightTarget > 0.0 && rmsDetection)
        return 10.0 * std::log10 (std::max (meanSquare, 1.0e-14));
    if (weightTarget == 0.0 && engineA.detectorMode() == 1)
        return 10.0 * std::log10 (std::max (static_cast<double> (engineA.detectorLevel()), 1.0e-24));
    return peakLevelDb();
}

void Compressor::followCurveChange (double thresholdBefore, double ratioBefore) noexcept
{
    // The make-up follows the average reduction, a 400 ms memory fed by the engines, whose
    // release (up to 2 s, longer for "Opto"'s hold) still carries the old curve's reduction
    // after a raised threshold or a lowered ratio: the signal would rise by the reduction
    // the new curve no longer applies. While the curve glides, the average and the make-up
    // shrink as the curve's reduction of the loudest recent input does; until the engines
    // hold no more than the new curve asks at the level they read, the average is fed the
    // engines' reduction shrunk alike, and never more than the curve takes off that input.
    const bool gliding = thresholdCurrent != thresholdBefore || ratioCurrent != ratioBefore;
    // Only a raised threshold or a lowered ratio starts this; added reduction arrives through the
    // engines' attack anyway.
    if ((thresholdCurrent > thresholdBefore || ratioCurrent < ratioBefore) && ! settling)
    {
        settling = true;
        settlingScale = 1.0;
    }
    if (! settling)
        return;
    const double level = peakLevelDb();
    settlingCeiling = curveReduction (level, thresholdCurrent, ratioCurrent);
    if (gliding)
    {
        const double before = curveReduction (level, thresholdBefore, ratioBefore);
        // At level 0 and ratio 4, a threshold going from -20 to -17.6 takes the curve from 15 to
        // 13.2 dB, a shrink of 0.88. With almost no reduction before, the division is skipped.
        const double shrink = before > 1.0e-6 ? std::clamp (settlingCeiling / before, 0.0, 1.0) : 1.0;
        settlingScale *= shrink;
        averageReduction = std::min (averageReduction * shrink, settlingCeiling);
        makeup = std::min (makeup * shrink, settlingCeiling);
        return;
    }
    // Opto's slow second stage can hold reduction after the trace has dropped, so the larger one
    // decides.
    const double held = engineBRunning && secondStage ? std::max (latestReduction, hold) : latestReduction;
    if (held <= curveReduction (detectorLevelDb(), thresholdCurrent, ratioCurrent) + settledTolerance)
        settling = false;
}

void Compressor::tick (int attackIndex, int releaseIndex, int character) noexcept
{
    if (firstTick)
    {
        thresholdCurrent = thresholdTarget;
        ratioCurrent = ratioTarget;
    }
    else
    {
        const double thresholdBefore = thresholdCurrent;
        const double ratioBefore = ratioCurrent;
        thresholdCurrent = moveTowards (thresholdCurrent, thresholdTarget, thresholdStep);
        ratioCurrent = moveTowards (ratioCurrent, ratioTarget, ratioStep);
        followCurveChange (thresholdBefore, ratioBefore);
    }

    // For 400 ms after a change of character or timing, the average falls faster and caps the
    // make-up, so make-up built under the old setting does not linger.
    if (! firstTick && (character != currentCharacter || attackIndex != lastAttackIndex || releaseIndex != lastReleaseIndex))
        followDownLeft = static_cast<int> (0.4 * fs);
    lastAttackIndex = attackIndex;
    lastReleaseIndex = releaseIndex;
    currentCharacter = character;
    attack = attackTable[character][attackIndex];
    const double fast = releaseTable[character][0];
    const double slow = releaseTable[character][1];
    double v = 0.0;
    // Index 0 adapts: 3 dB of average reduction gives v = 0.5, in the Punchy row 80 + 0.5 * 320 =
    // 240 ms. Index 1 keeps the fast end.
    if (releaseIndex == 2)
        v = 1.0;
    else if (releaseIndex == 0)
        v = std::clamp (autoAverage / 6.0, 0.0, 1.0);
    release = fast + v * (slow - fast);

    // Relies on the order of the character numbers: opto, fet and squash use engine B.
    const bool useEngineB = character >= opto;
    weightTarget = useEngineB ? 1.0 : 0.0;
    // The first tick after a reset takes the weight at once; later changes crossfade over 15 ms.
    if (! weightInitialised)
    {
        weight = weightTarget;
        weightInitialised = true;
    }

    // Skipped for the other characters, so an engine B that is fading out finishes with the
    // settings it had.
    if (useEngineB)
    {
        attackB = stepFor (attack * 0.001, fs);
        // For opto the first stage has a fixed 60 ms release, and the table's release goes to the
        // second stage.
        releaseB = stepFor ((character == opto ? 60.0 : release) * 0.001, fs);
        secondStage = character == opto;
        secondB = secondStage ? stepFor (release * 0.001, fs) : 0.0;
        darkCoefficient = character == squash ? 1.0 - expE (-2.0 * pi * 3000.0 / fs) : 0.0;
        colourAmount = character == fet ? 0.16 : (character == squash ? 0.08 : 0.0);
        rmsDetection = character == opto;
        feedbackDetection = character == opto || character == squash;
    }

    makeupRise = stepFor (attack * 0.001, fs);
    makeupFall = stepFor (release * 0.001, fs);
    // Three attack times plus 30 ms: a 15 ms attack gives 75 ms, 3600 samples at 48 kHz.
    fadeInDelay = (3.0 * attack + 30.0) * 0.001 * fs;
    if (makeupSnap)
    {
        makeup = averageReduction;
        makeupSnap = false;
    }

    DynamicsSettings record;
    record.detectorMode = (character == smooth || character == opto) ? 1 : 0;
    record.rmsWindowMs = 10.0;
    record.computerMode = GainComputer::downwardCompressor;
    record.thresholdDb = thresholdCurrent;
    record.ratio = ratioCurrent;
    record.kneeDb = 8.0;
    record.rangeDb = 60.0;
    record.attackMs = attack;
    record.releaseMs = release;
    record.makeupDb = 0.0;
    record.autoMakeup = false;
    record.lookaheadMs = 0.0;

    // Release counts only from 1 ms on, because the adaptive release drifts from tick to tick.
    // Comparing with what was last sent lets small drifts add up until they are passed on.
    const bool changed = firstTick || record.detectorMode != applied.detectorMode
                         || std::fabs (record.thresholdDb - applied.thresholdDb) >= 1e-9
                         || std::fabs (record.ratio - applied.ratio) >= 1e-9
                         || std::fabs (record.attackMs - applied.attackMs) >= 1e-9
                         || std::fabs (record.releaseMs - applied.releaseMs) >= 1.0;
    if (changed)
    {
        engineA.setParameters (record);
        applied = record;
    }
    firstTick = false;
}

void Compressor::runSidechain (int start, int length) noexcept
{
    for (int j = start; j < start + length; ++j)
    {
        // signalA still holds the input here; engine A gets this stretch only afterwards.
        const float in = signalA[static_cast<size_t> (j)];
        const double xs = std::isfinite (in) ? static_cast<double> (in) : 0.0;
        const double y = hpB0 * xs + hpZ1;
        hpZ1 = hpB1 * xs - hpA1 * y + hpZ2;
        hpZ2 = hpB2 * xs - hpA2 * y;
        sidechain[static_cast<size_t> (j)] = static_cast<float> (y);
    }
    // A recursive filter would carry a non-finite state on into later stretches.
    if (! std::isfinite (hpZ1) || ! std::isfinite (hpZ2))
        hpZ1 = hpZ2 = 0.0;
}

void Compressor::startEngineB() noexcept
{
    // Takes over engine A's present reduction, so the crossfade begins between similar gains.
    u = std::max (-static_cast<double> (engineA.smoothedGainDb()), 0.0);
    hold = meanSquare = colourEnvelope = darkState = 0.0;
    upRing.fill (0.0);
    downRing.fill (0.0);
    upPosition = downPosition = 0;
}

double Compressor::shaper (double z, double shape) noexcept
{
    const double magnitude = std::isfinite (z) ? std::fabs (z) : 0.0;
    // Rises at once and falls gradually, so z / colourEnvelope below stays within -1..1.
    if (magnitude > colourEnvelope)
        colourEnvelope = magnitude;
    else
        colourEnvelope += (magnitude - colourEnvelope) * coefficient100;

    if (shape > 0.0 && colourEnvelope > 1e-9 && std::isfinite (z))
    {
        const double zn = z / colourEnvelope;
        // For a sine as high as the envelope, 0.75 s - s^3 is a quarter of its third harmonic with
        // no fundamental; scaling by the envelope keeps that proportion at different levels.
        return shape * colourEnvelope * (0.75 * zn - zn * zn * zn);
    }
    return 0.0;
}

// Odd-harmonic colour computed at twice the rate: half-band up, shape, half-band down.
double Compressor::colour (double y, double shape) noexcept
{
    // Each value is stored twice, 16 apart, so the latest 16 lie in one run, newest first, without
    // wrapping.
    upPosition = (upPosition + 15) % 16;
    upRing[static_cast<size_t> (upPosition)] = y;
    upRing[static_cast<size_t> (upPosition + 16)] = y;
    const double* window = upRing.data() + upPosition;

    double evenSample = 0.0;
    for (size_t m = 0; m < evenPhase.size(); ++m)
        evenSample += evenPhase[m] * window[m];
    // Doubling restores the level halved by upsampling. The in-between sample needs only the
    // centre tap, 2 * 0.5 = 1, which falls on window[7].
    evenSample *= 2.0;
    const double oddSample = window[7];

    for (const double z : { evenSample, oddSample })
    {
        const double c = shaper (z, shape);
        downPosition = (downPosition + 30) % 31;
        downRing[static_cast<size_t> (downPosition)] = c;
        downRing[static_cast<size_t> (downPosition + 31)] = c;
    }

    const double* history = downRing.data() + downPosition;
    double out = 0.0;
    for (size_t k = 0; k < halfBand.size(); ++k)
        out += halfBand[k] * history[k];
    return out;
}

void Compressor::runEngineB (int start, int length) noexcept
{
    const double threshold = thresholdCurrent;
    const double r = std::max (1.0, ratioCurrent);
    const auto first = static_cast<size_t> (start);
    double* levels = passLevels.data() + first;
    double* gains = passGains.data() + first;
    double* shares = passValues.data() + first;

    // The detector's levels of the whole stretch, their logarithms in one pass.
    for (int j = 0; j < length; ++j)
    {
        const double s = sidechain[first + static_cast<size_t> (j)];
        if (rmsDetection)
        {
            meanSquare = (s * s - meanSquare) * coefficient10 + meanSquare;
            levels[j] = std::max (meanSquare, 1e-14);
        }
        else
        {
            levels[j] = std::max (std::fabs (s), 1e-7);
        }
    }
    SpanMath::log2 (levels, levels, length);
    // Half for a mean square: 0.25 has log2 -2 and gives -6.02 dB, the same as a magnitude of 0.5.
    const double levelScale = rmsDetection ? 0.5 * decibelsPerOctave : decibelsPerOctave;

    // The gain computer and its smoothing, sample by sample.
    for (int j = 0; j < length; ++j)
    {
        const double level = levelScale * levels[j];

        double target, programme;
        if (feedbackDetection)
        {
            // Feedback: the level after the present reduction u drives the computer, hence the
            // slope r - 1. Level 0, threshold -20 and ratio 4 come to rest at u = 15: 5 dB over,
            // times 3.
            const double over = level - u - threshold;
            target = std::min ((r - 1.0) * kneeFunction (over), 60.0);
            // Above the knee the loop closes r times faster, so the steps are divided by up to r
            // to keep the set times.
            programme = 1.0 + (r - 1.0) * std::clamp ((over + 4.0) / 8.0, 0.0, 1.0);
        }
        else
        {
            target = std::min ((1.0 - 1.0 / r) * kneeFunction (level - threshold), 60.0);
            programme = 1.0;
        }

        if (u < target)
        {
            u += (target - u) * attackB / programme;
        }
        else
        {
            // While hold is above the target, u releases only as far as hold.
            const double goal = secondStage && target < hold ? hold : target;
            if (goal < u)
                u += (goal - u) * releaseB / programme;
        }

        if (secondStage)
        {
            // Hold charges towards u over 0.8 s while the target is at or above it and otherwise
            // drains at the table's release, so long compression recovers more slowly than a short
            // peak.
            if (hold <= target)
                hold += std::max (u - hold, 0.0) * relaxCoefficient;
            else
                hold += (target - hold) * secondB / programme;
        }

        // Exponent for exp2: u = 6.02 dB gives -1, a gain of 0.5.
        gains[j] = -u * octavesPerDecibel;
        // Colour and darkening reach their full share at 12 dB of reduction.
        shares[j] = std::clamp (u / 12.0, 0.0, 1.0);
        gainTraceB[first + static_cast<size_t> (j)] = static_cast<float> (-u);
    }
    SpanMath::exp2 (gains, gains, length);

    // The gain applied, then the colour and the darkening that grow with it.
    for (int j = 0; j < length; ++j)
    {
        const auto idx = first + static_cast<size_t> (j);
        double y = static_cast<double> (signalB[idx]) * gains[j];
        const double f = shares[j];

        if (colourAmount > 0.0)
            y += colour (y, colourAmount * f);

        if (darkCoefficient > 0.0)
        {
            if (std::isfinite (y))
                darkState += darkCoefficient * (y - darkState);
            y += f * (darkState - y);
        }

        signalB[idx] = static_cast<float> (y);
    }
    flushEngineB();
}

void Compressor::flushEngineB() noexcept
{
    // Keeps a non-finite value out of the next stretch and ends decaying states at 0.
    for (double* state : { &u, &hold, &meanSquare, &colourEnvelope, &darkState })
        if (! std::isfinite (*state) || std::fabs (*state) < 1e-30)
            *state = 0.0;
    for (auto& v : upRing)
        if (! std::isfinite (v))
            v = 0.0;
    for (auto& v : downRing)
        if (! std::isfinite (v))
            v = 0.0;
}

void Compressor::runStretch (float* x, int start, int length, int blockLength, const OnRamp& onRamp, double amount) noexcept
{
    runSidechain (start, length);
    engineA.process (sidechain.data() + start, signalA.data() + start, gainTrace.data() + start, length);

    // Engine B keeps running after a switch back to engine A until weight has faded to 0.
    engineBRunning = weightTarget > 0.0 || weight > 0.0;
    if (engineBRunning)
    {
        if (! engineBRan)
            startEngineB();
        runEngineB (start, length);
    }
    engineBRan = engineBRunning;

    const int rampLength = std::max (1, std::min (onRamp.samples, blockLength));
    // samplesSinceReset already includes the block's earlier stretches, so start is taken off and
    // i, counted from the start of the block, can be added.
    const double since = static_cast<double> (samplesSinceReset) - start;
    const auto first = static_cast<size_t> (start);
    // These scratch buffers are free again here, as engine B has finished its stretch and left its
    // results in signalB and gainTraceB.
    double* compressedValues = passLevels.data() + first;
    double* makeupGains = passGains.data() + first;
    double* mixes = passValues.data() + first;

    // Engine crossfade, averages and make-up sample by sample; the make-up's powers of ten in
    // one pass after, then the mix.
    for (int i = start; i < start + length; ++i)
    {
        const auto idx = static_cast<size_t> (i);
        double a = signalA[idx];
        double gain = gainTrace[idx];
        if (engineBRunning)
        {
            weight = moveTowards (weight, weightTarget, weightStep);
            a += (static_cast<double> (signalB[idx]) - a) * weight;
            gain += (static_cast<double> (gainTraceB[idx]) - gain) * weight;
            gainTrace[idx] = static_cast<float> (gain);
        }

        amountGlide = moveTowards (amountGlide, amount, amountStep);

        const double reduction = std::max (-gain, 0.0);
        const double dryValue = dry[idx];
        const double magnitude = std::isfinite (dryValue) ? std::fabs (dryValue) : 0.0;
        peak = std::max (peak * peakDecay, magnitude);
        // With the peak below -50 dB the average is frozen, so pauses between notes do not pull
        // the make-up down.
        if (peak > gateLevel)
        {
            const double fed = settling ? std::min (reduction * settlingScale, settlingCeiling) : reduction;
            const bool down = followDownLeft > 0 && fed < averageReduction;
            averageReduction += (fed - averageReduction) * (down ? followDownCoefficient : averageCoefficient);
        }
        latestReduction = reduction;

        makeup += (averageReduction - makeup) * (averageReduction > makeup ? makeupRise : makeupFall);
        if (followDownLeft > 0)
        {
            makeup = std::min (makeup, averageReduction);
            --followDownLeft;
        }
        const double comp = a;

        if (written)
        {
            double on = onRamp.end;
            if (onRamp.ramping && i < onRamp.samples)
                on = onRamp.start + i * static_cast<double> (onRamp.end - onRamp.start) / rampLength;
            const double fade = std::clamp ((since + i - fadeInDelay) / fadeInLength, 0.0, 1.0);
            const double k = on * fade * amountGlide;
            compressedValues[i - start] = comp;
            makeupGains[i - start] = makeup * octavesPerDecibel;
            mixes[i - start] = k;
            // For the graph only: the same mix before make-up.
            mixNoMakeup[idx] = static_cast<float> ((comp - dryValue) * k + dryValue);
            compressed[idx] = static_cast<float> (comp);
        }

        // Not gated by level, unlike averageReduction; tick turns it into the adaptive release.
        autoAverage += (reduction - autoAverage) * autoCoefficient;
    }

    if (! written)
        return;
    SpanMath::exp2 (makeupGains, makeupGains, length);
    for (int j = 0; j < length; ++j)
    {
        const auto idx = first + static_cast<size_t> (j);
        const double dryValue = dry[idx];
        // With a mix of 0 a finite dry value comes back exactly.
        x[idx] = static_cast<float> ((compressedValues[j] * makeupGains[j] - dryValue) * mixes[j] + dryValue);
    }
}

void Compressor::feedGraph (int n) noexcept
{
    // After a gap the feed has to drop its half-filled frame and mark a break.
    if (! graphActive)
        graphFeed->restart();
    const bool rmsLevels = currentCharacter == smooth || currentCharacter == opto;
    for (int i = 0; i < n; ++i)
    {
        const auto idx = static_cast<size_t> (i);
        graphFeed->push (mixNoMakeup[idx], dry[idx], compressed[idx], gainTrace[idx], rmsLevels);
    }
    graphActive = true;
}
} // namespace tonewell::dsp
