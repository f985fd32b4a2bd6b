/*
 * Shifts three harmonics of the target note down to zero frequency and turns the remaining phase
 * movement into strobe speed. Each tick, measure picks the note, takes new samples from the ring
 * and feeds them through the bands; levels and lock are updated every 16 samples, and publish
 * closes the tick. The sample counter paces both the blocks and the renewal of the oscillators.
 * setup must run first, since without a rate measure returns early.
 */
#include "HumOscillators.h"

#include "TunerRing.h"

#include <algorithm>
#include <cmath>

namespace tonewell::tuner
{
namespace
{
std::complex<double> rotation (double cycles) noexcept
{
    return std::polar (1.0, -2.0 * M_PI * cycles);
}

// Rounds down, so negative phases wrap as well: -0.25 becomes 0.75.
double fraction (double x) noexcept
{
    return x - std::floor (x);
}
} // namespace

HumOscillators::HumOscillators() = default;

void HumOscillators::setup (double sampleRate)
{
    rate = sampleRate;
    // Applied once per 16-sample block, this lowers an amplitude by 30 dB per second at any rate.
    peakDecay = std::pow (10.0, -24.0 / rate);
    // One-pole coefficients for steps of 16 samples, with time constants of 5 ms and 20 ms.
    fastCoef = 1.0 - std::exp (-16.0 / (0.005 * rate));
    slowCoef = 1.0 - std::exp (-16.0 / (0.02 * rate));
    rearmHold = (int32_t) std::lround (0.1 * rate);
    note = -1;
    refUsed = 0.0f;
    // The reset itself waits for measure, which has the ring whose read position must be set.
    resetRequest = 1;
    hasPitch = 0;
    levelFast = levelPeak = levelSlow = sumSquares = rearmLevel = peakMag = 0.0;
    gateOpen = rearming = running = 0;
    rearmCount = 0;
    sampleCount = 0;
    lockSamples = 0;
    for (auto& b : bands)
        b = StrobeBand();
    intake.assign (TunerRing::size, 0.0f);
}

void HumOscillators::clearState (const TunerRing& ring) noexcept
{
    hasPitch = 0;
    note = -1;
    refUsed = 0.0f;
    sampleCount = 0;
    lockSamples = 0;
    levelFast = levelPeak = levelSlow = sumSquares = rearmLevel = 0.0;
    gateOpen = rearming = running = 0;
    rearmCount = 0;
    noteHz = peakMag = 0.0;
    for (auto& b : bands)
        b = StrobeBand();
    // Starts at the newest sample; older ring content is not measured.
    ringReadTotal = ring.committedTotal();
    resetRequest = 0;
}

// Restarts filters and lock but leaves phase, phaseTotal and displayPhase alone, so the
// oscillators run on and the display does not jump.
void HumOscillators::clearMeasurements() noexcept
{
    peakMag = 0.0;
    for (auto& b : bands)
    {
        std::fill (std::begin (b.stages), std::end (b.stages), std::complex<double>());
        b.previous = {};
        b.magnitude = 0.0;
        b.lockCount = 0;
        b.locked = 0;
        b.strength = 0.0f;
        b.drift = 0.0;
    }
}

void HumOscillators::retune (int midiNote, double referenceHz) noexcept
{
    note = midiNote;
    refUsed = (float) referenceHz;
    noteHz = referenceHz * std::pow (2.0, (midiNote - 69) / 12.0);
    // Low notes get a narrower band: 30.87 Hz gives 3.9 Hz, and from 96 Hz upwards it stays at 12
    // Hz.
    const double bandwidth = std::clamp (noteHz / 8.0, 2.0, 12.0);
    coef = 1.0 - std::exp (-2.0 * M_PI * bandwidth / rate);
    // Twelve time constants of one filter stage, so that the four stages settle before phase is
    // trusted. At 12 Hz and 48 kHz this is 7640 samples.
    lockSamples = (int32_t) std::ceil (12.0 / (2.0 * M_PI * bandwidth) * rate);
    for (int k = 0; k < 3; ++k)
    {
        auto& b = bands[k];
        const double f = harmonics[k] * noteHz;
        b.enabled = f < 0.45 * rate ? 1 : 0;
        b.increment = b.enabled ? f / rate : 0.0;
        b.step = rotation (b.increment);
        // The phase is kept across a retune, so the rotator is rebuilt from it.
        b.rotator = rotation (b.phase);
    }
    clearMeasurements();
}

void HumOscillators::advance (uint32_t n) noexcept
{
    sampleCount += n;
    for (auto& b : bands)
        if (b.enabled)
        {
            b.phase = fraction (b.phase + std::fmod ((double) n * b.increment, 1.0));
            b.rotator = rotation (b.phase);
        }
    clearMeasurements();
    rearmLevel = 0.0;
    gateOpen = rearming = 0;
    rearmCount = 0;
    levelFast = levelPeak = sumSquares = levelSlow = 0.0;
}

void HumOscillators::measure (const TunerRing& ring, double frequencyHz, double referenceHz, double floorDb) noexcept
{
    powerGate = std::pow (10.0, floorDb / 10.0);
    strobeActive = 1;
    if (rate <= 0.0)
        return;
    if (resetRequest)
        clearState (ring);

    if (frequencyHz > 0.0)
    {
        int candidate = (int) std::lround (12.0 * std::log2 (frequencyHz / referenceHz) + 69.0);
        // Keeps the note up to 65 cents away, where rounding would switch at 50. hasPitch still
        // holds the previous tick's value here, so after a tick without pitch the note is chosen
        // afresh.
        if (note >= 0 && hasPitch
            && std::abs (1200.0 * std::log2 (frequencyHz / (referenceHz * std::pow (2.0, (note - 69) / 12.0)))) <= 65.0)
            candidate = note; // hysteresis
        hasPitch = 1;
        // refUsed is a float, so an exact comparison could retune on every tick and lose the lock
        // each time.
        if (candidate != note || std::abs (referenceHz - refUsed) >= 0.001)
            retune (candidate, referenceHz);
    }
    else
    {
        hasPitch = 0;
    }

    // Taken even without a pitch, so that the read position keeps up; such samples then just
    // advance the oscillators.
    const auto got = ring.takeNew (ringReadTotal, intake.data(), intakeCapacity);
    ringReadTotal = got.committed;

    if (note < 0)
    {
        running = 0;
        advance (got.taken + got.skipped);
        return;
    }
    running = hasPitch;
    if (! hasPitch)
    {
        advance (got.taken + got.skipped);
        return;
    }
    if (got.skipped > 0)
        advance (got.skipped);

    // publish derives the drift from how far each total moves during this tick.
    double phaseTotalBefore[3];
    for (int k = 0; k < 3; ++k)
        phaseTotalBefore[k] = bands[k].phaseTotal;

    for (uint32_t i = 0; i < got.taken; ++i)
    {
        const double x = intake[i];
        ++sampleCount;
        sumSquares += x * x;
        const bool blockEnd = sampleCount % 16 == 0;
        // Levels go first because the bands read gateOpen and the decayed peakMag in the same
        // block.
        if (blockEnd)
            updateLevels();
        for (int k = 0; k < 3; ++k)
            if (bands[k].enabled)
                runBand (bands[k], harmonics[k], x, blockEnd);
    }

    publish (phaseTotalBefore, got.taken);
}

void HumOscillators::updateLevels() noexcept
{
    peakMag *= peakDecay;
    const double e = sumSquares / 16.0;
    levelFast += (e - levelFast) * fastCoef;
    levelSlow += (e - levelSlow) * slowCoef;
    // Levels are powers, so the amplitude decay is applied twice.
    levelPeak = std::max (levelFast, peakDecay * peakDecay * levelPeak);

    // A drop of 24 dB below the recent peak: wait for the next note.
    if (levelFast < 0.004 * levelPeak)
    {
        clearMeasurements();
        // Lowering the peak keeps the same drop from triggering again in the next block.
        levelPeak = levelFast;
        if (! rearming)
        {
            rearming = 1;
            rearmLevel = levelFast;
            rearmCount = 0;
        }
    }

    bool updateGate = ! rearming;
    if (rearming)
    {
        // While the level still falls by half, the baseline follows it and the hold restarts.
        // Rearming ends when the level rises to over four times the baseline, or after 0.1 s with
        // the slow level above the gate.
        if (levelFast < 0.5 * rearmLevel)
        {
            rearmLevel = levelFast;
            rearmCount = 0;
        }
        else
        {
            rearmCount = levelSlow >= powerGate ? rearmCount + 16 : 0;
        }
        if (levelFast > 4.0 * rearmLevel || rearmCount >= (uint32_t) rearmHold)
        {
            rearming = 0;
            updateGate = true;
        }
        else
        {
            gateOpen = 0;
        }
    }
    // An open gate closes 1 dB lower than it opens, which stops it from chattering at the
    // threshold.
    if (updateGate)
        gateOpen = levelSlow >= (gateOpen ? 0.794 * powerGate : powerGate) ? 1 : 0;
    sumSquares = 0.0;
}

void HumOscillators::runBand (StrobeBand& b, int harmonic, double x, bool blockEnd) noexcept
{
    const auto p = x * b.rotator;
    b.stages[0] += (p - b.stages[0]) * coef;
    b.stages[1] += (b.stages[0] - b.stages[1]) * coef;
    b.stages[2] += (b.stages[1] - b.stages[2]) * coef;
    b.stages[3] += (b.stages[2] - b.stages[3]) * coef;

    b.phase += b.increment;
    // One subtraction is enough, as an enabled band's increment is below 0.45.
    if (b.phase >= 1.0)
        b.phase -= 1.0;
    if (sampleCount % 256 == 0)
        b.rotator = rotation (b.phase); // keeps the recursive rotator from drifting
    else
        b.rotator *= b.step;

    if (! blockEnd)
        return;

    const auto out = b.stages[3];
    b.magnitude = std::abs (out);
    peakMag = std::max (peakMag, b.magnitude);
    bool lockedNow = false;
    // 0.063 is 24 dB below the recent peak, which the three bands share.
    if (gateOpen && b.magnitude >= 0.063 * peakMag)
    {
        lockedNow = b.lockCount >= (uint32_t) lockSamples;
        b.lockCount = std::min (b.lockCount + 16, (uint32_t) lockSamples);
        // Both this block and the last must be locked, or previous would not be a settled value to
        // compare with.
        if (lockedNow && b.locked)
        {
            // Dividing by the harmonic gives cycles of the fundamental: a quarter turn at harmonic
            // 4 is 0.0625 cycles.
            const double turn = std::arg (out * std::conj (b.previous)) / (2.0 * M_PI * harmonic);
            b.phaseTotal += turn;
            // Scaling to 440 Hz makes equal detuning in cents move equally fast on every note: 1
            // Hz off at 110 Hz shows as 4 Hz.
            b.displayPhase = fraction (b.displayPhase + turn * 440.0 / noteHz);
        }
    }
    else
    {
        b.lockCount = 0;
    }
    b.locked = lockedNow ? 1 : 0;
    b.previous = out;
}

void HumOscillators::publish (const double* phaseTotalBefore, uint32_t taken) noexcept
{
    double maxMag = 0.0;
    for (const auto& b : bands)
        if (b.enabled && b.locked)
            maxMag = std::max (maxMag, b.magnitude);

    const double dt = taken / rate;
    for (int k = 0; k < 3; ++k)
    {
        auto& b = bands[k];
        if (b.enabled && b.locked && maxMag > 0.0)
        {
            b.strength = (float) (b.magnitude / maxMag);
            // Moves 40 % of the way to the new speed per tick: from 0 towards 1 it goes 0.4, 0.64.
            // A tick without new samples leaves the drift as it was.
            if (dt > 0.0)
                b.drift += ((b.phaseTotal - phaseTotalBefore[k]) * 440.0 / noteHz / dt - b.drift) * 0.4;
        }
        else
        {
            b.strength = 0.0f;
            b.drift = 0.0;
        }
        for (auto& s : b.stages) // keep denormals out of the filters
            s = { std::abs (s.real()) < 1e-30 ? 0.0 : s.real(), std::abs (s.imag()) < 1e-30 ? 0.0 : s.imag() };
    }
}
} // namespace tonewell::tuner
