/*
 * Prepares and clears the analyzer's working state; the signal work itself is driven by `pull`.
 * Tuning data becomes target frequencies and an upper analysis limit, while the sample rate fixes
 * the decimation, filters, time constants and buffers. The two meet in `setTuning`, whose limit
 * depends on the decimated rate, so `prepare` calls it again after changing that rate. The helpers
 * at the end turn fitted per-sample values into amplitude and Hz.
 */
#include "Analyzer.h"

#include "Radix2Fft.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tonewell::tuner
{
Analyzer::Analyzer()
{
    std::fill (std::begin (largestStepWork), std::end (largestStepWork), -1.0);
    applyTuning (tuningRow (0), 440.0);
}

//==============================================================================
void Analyzer::applyTuning (const Tuning& row, double reference)
{
    tuning = row;
    tuning.count = std::clamp<uint32_t> (tuning.count, 1, maxStrings);
    referenceHz = reference > 0.0 ? reference : 440.0;
    setTuning();
}

void Analyzer::setTuning()
{
    // A window in progress was seeded for the old targets, so it can't continue.
    running = 0;
    stringCount = (int32_t) std::clamp<uint32_t> (tuning.count, 1, maxStrings);

    for (int i = 0; i < maxStrings; ++i)
        openHz[i] = noteHz (tuning.notes[i], referenceHz);

    for (int i = 0; i < stringCount; ++i)
        sortedStrings[i] = i;
    // Holds string indices from lowest to highest pitch, so tunings whose rows aren't in pitch
    // order work too.
    std::sort (sortedStrings, sortedStrings + stringCount,
               [this] (int a, int b) { return openHz[a] < openHz[b]; });

    double highest = 0.0;
    for (int i = 0; i < stringCount; ++i)
        highest = std::max (highest, openHz[i]);
    // The ceiling is 220 cents above the top string's second harmonic. For 330 Hz that is about
    // 749 Hz; the next line widens it to 882, and at a 2400 Hz rate the 864 Hz filter cutoff wins.
    partialCeilingHz = 2.0 * highest * std::pow (2.0, 220.0 / 1200.0);
    maxAnalysisHz = std::min (0.36 * analysisRate, partialCeilingHz * 1.15 + 20.0);

    reading.stringCount = stringCount;
    for (auto& s : reading.strings)
        s = StringReading();
    for (int i = 0; i < stringCount; ++i)
        reading.strings[i].targetHz = (float) openHz[i];
}

//==============================================================================
void Analyzer::prepare (double sampleRate)
{
    inputRate = std::max (sampleRate, 8000.0);
    // 48000 Hz gives 20 and exactly 2400 Hz; 44100 gives 18 and 2450 Hz, so later code must use
    // `analysisRate`, not a fixed 2400.
    decimation = std::max (1, (int) std::lround (inputRate / 2400.0));
    analysisRate = inputRate / decimation;

    const double fc = 0.36 * analysisRate;
    // The Q values of an eighth-order Butterworth low-pass in four sections. It is designed at the
    // input rate because it must remove aliases before decimation.
    static constexpr double qs[4] = { 0.50979558, 0.60134489, 0.89997622, 2.56291545 };
    for (int i = 0; i < 4; ++i)
        lowpass[i] = BiquadSection::lowpass (fc, qs[i], inputRate);
    pluckFilter = BiquadSection::highpass (std::min (0.2 * inputRate, 1000.0), M_SQRT1_2, inputRate);

    settleSamples = std::llround (0.25 * analysisRate);
    restartSpacing = std::llround (0.2 * analysisRate);
    minWindow = (int32_t) std::lround (analysisRate);
    hop = std::max (4, (int) std::lround (0.01 * analysisRate));
    // One-pole smoothing coefficient for an 8 ms time constant, about 0.051 at 2400 Hz.
    envCoef = 1.0 - std::exp (-1.0 / (0.008 * analysisRate));
    lowCoef = 1.0 - std::exp (-1.0 / (0.05 * analysisRate));

    samplesRing.assign (ringSize, 0.0f);
    intake.assign (intakeCapacity, 0.0f);
    humSpectrum.assign (maxFftSize, Complex());
    humMagnitude.assign (maxFftSize / 2 + 1, 0.0);
    humWindow.assign (ringSize, 0.0);
    humHalfWindow.assign (ringSize / 2, 0.0);
    spectrum.assign (maxFftSize, Complex());
    twiddles.assign (radix2TwiddleCount, Complex());
    fillTwiddles (twiddles.data());
    magnitudes.assign (maxFftSize / 2 + 1, 0.0);
    scratch.assign (maxFftSize / 2 + 1, 0.0);
    clusterBins.assign (maxClusterBins, Complex());
    shapes.assign ((size_t) (maxClusterMembers + 1) * 4 * maxClusterBins, Complex());
    residualA.assign (2 * maxClusterBins, 0.0);
    residualB.assign (2 * maxClusterBins, 0.0);
    jacobianA.assign ((size_t) 2 * maxClusterBins * maxParameters, 0.0);
    jacobianB.assign ((size_t) 2 * maxClusterBins * maxParameters, 0.0);
    residualPower.assign (maxClusterBins, 0.0);

    resetIntakeState();
    humEstimateHz = 0.0;
    humEstimateMask = 0;
    resetReading();
    setTuning();
}

void Analyzer::reset()
{
    resetIntakeState();
    humEstimateHz = 0.0;
    humEstimateMask = 0;
    resetReading();
}

// Leaves the stored hum estimate alone; callers that want it gone clear it themselves.
void Analyzer::resetIntakeState() noexcept
{
    for (auto& s : lowpassState)
        s = BiquadState();
    pluckState = BiquadState();
    bandEnergy = 0.0;
    phaseCount = 0;
    sampleCount = 0;
    bandEnvFast = bandEnv = 0.0;
    hopCount = 0;
    hopTotal = 0;
    std::fill (std::begin (envHistory), std::end (envHistory), 0.0);
    plucked = 0;
    // These positions count in the same samples as `sampleCount`, so they must return to zero with
    // it.
    onsetAt = lastStartAt = 0;
    onsetCount = 0;
    // No onset count equals -1, not even the initial 0.
    lastAnalysedOnset = -1;
    humHz = 0.0;
    humMask = 0;
    running = 0;
    lowEnergy = lowPeak = 0.0;
    lowPeakValid = 0;
    lastHumCheckAt = 0;
    intakeStarted = 0;
}

void Analyzer::resetReading() noexcept
{
    reading = Reading();
    reading.stringCount = stringCount;
    for (int i = 0; i < stringCount; ++i)
        reading.strings[i].targetHz = (float) openHz[i];
}

//==============================================================================
double Analyzer::candidateAmplitude (const Candidate& c) const noexcept
{
    // A real sinusoid splits into two conjugate halves, hence the 2; the exponential carries the
    // decay from window start to centre. With magnitude 0.01, decay 0.0005 and 2400 samples: 0.02
    // x exp(-0.6), about 0.011.
    return 2.0 * std::hypot (c.ampRe, c.ampIm) * std::exp (-c.decay * usedWindow * 0.5);
}

double Analyzer::candidateHz (const Candidate& c) const noexcept
{
    // `omega` is in radians per decimated sample: 0.288 at 2400 Hz is about 110 Hz.
    return c.omega * analysisRate / (2.0 * M_PI);
}

Analyzer::Complex* Analyzer::shapeSlot (int slot, int which) noexcept
{
    // `slot` runs 0..8 and `which` 0..3; slot 2, which 1 starts at 9 x 512 = 4608.
    return shapes.data() + ((size_t) slot * 4 + (size_t) which) * maxClusterBins;
}
} // namespace tonewell::tuner
