/*
 * Runs an auto-wah on one channel: a level follower steers the cutoff of a resonant low-pass or
 * band-pass, sample by sample and in octaves. applySettings() stores clamped values and moves
 * glide targets; process() steps those glides, redesigns what depends on them, follows the level
 * and hands each sample to filterSample(), which mixes the paths. Two counters, lpPresence and
 * bpTransition, hold how far each path is faded in. prepare() must succeed before process() does
 * any work, and the first block after it jumps to the settings instead of gliding. With the mix
 * target and both counters at 0 the block goes idle and leaves the audio untouched.
 */
#include "chain/EnvelopeFilter.h"

#include "chain/FilterMath.h"
#include "chain/LevelDetector.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace tonewell::dsp
{
namespace
{
constexpr double pi = 3.141592653589793;
constexpr double sqrt2 = 1.4142135623730951;
constexpr int grid = 64;

// A corner limited to 1 Hz..limitHz.
void designWithin (SvfSection& f, double hz, double k, double limitHz, double rate) noexcept
{
    f.design (std::min (std::max (hz, 1.0), limitHz), k, rate);
}

double expE (double x) noexcept
{
    return cmath::exp2 (x * cmath::log2e);
}

// True when two settings differ by more than float rounding, relative to the larger one, so that
// re-sending the same time does not recompute the detector coefficients.
bool floatChanged (float a, float b) noexcept
{
    const float d = std::fabs (a - b);
    return d > FLT_MIN && d > 1.1920929e-07f * std::max (std::fabs (a), std::fabs (b));
}
} // namespace


// Moves a fixed fraction of the remaining distance per sample. A pure exponential would creep
// towards the target for a very long time and keep the filters redesigning, so the last 1e-9 is
// jumped. The jump still returns true, which lets the caller redesign once with the exact final
// value.
bool EnvelopeFilter::Glided::step (double coefficient) noexcept
{
    if (value == target)
        return false;
    value += (target - value) * coefficient;
    if (std::fabs (target - value) <= 1e-9 * std::max (1.0, std::fabs (target)))
        value = target;
    return true;
}

EnvelopeFilter::EnvelopeFilter() noexcept
{
    // The nonzero constants choose each section's response; later designs set the corner. The -2.0
    // of keepHighPass, the -sqrt2 of the keepHigh pair and the -2 * sqrt2 of allPass belong to the
    // k of 2.0 or sqrt2 that designWithin() receives for them, so the two places must change
    // together.
    mainLow = Svf { 0, 0, 0, 0.0, 0.0, 1.0, 0, 0 };
    mainBand = Svf { 0, 0, 0, 0.0, 1.0, 0.0, 0, 0 };
    keepHighPass = Svf { 0, 0, 0, 1.0, -2.0, -1.0, 0, 0 };
    keepLow1 = keepLow2 = Svf { 0, 0, 0, 0.0, 0.0, 1.0, 0, 0 };
    keepHigh1 = keepHigh2 = Svf { 0, 0, 0, 1.0, -sqrt2, -1.0, 0, 0 };
    allPass = Svf { 0, 0, 0, 1.0, -2.0 * sqrt2, 0.0, 0, 0 };
    // Order matters: the settings set the targets, settleAll() copies them into the values, and
    // the last two calls derive from the values.
    applySettings (Settings {});
    settleAll();
    updateResonance();
    levelFromDb();
}

EnvelopeFilter::Settings EnvelopeFilter::settingsFor (const Settings& previous, float filter, float releaseMs, float range,
                                                      float direction, float mode, float resonanceValue, float keepLows,
                                                      float keepHz) noexcept
{
    Settings s = previous;
    if (std::isfinite (filter))
    {
        const float f = std::clamp (filter, 0.0f, 1.0f);
        // A filter of 0.25 gives 0 dB and a mix of 0.5; from 0.5 upwards the mix stays at 1 and
        // the rest of the travel adds sensitivity alone, up to 18 dB.
        s.sensitivityDb = 24.0f * f - 6.0f;
        s.mix = std::min (2.0f * f, 1.0f);
    }
    s.attackMs = 3.0f;
    s.releaseMs = releaseMs;
    static constexpr float corners[3][2] = { { 100.0f, 1500.0f }, { 150.0f, 3000.0f }, { 300.0f, 6000.0f } };
    if (std::isfinite (range))
    {
        // Rounded and clamped before the cast, so the index stays within the three rows: 1.4 picks
        // row 1 and 7 picks row 2.
        const int r = static_cast<int> (std::clamp (std::nearbyint (range), 0.0f, 2.0f));
        s.minHz = corners[r][0];
        s.maxHz = corners[r][1];
    }
    // A non-finite direction or mode falls back to 0 (up, low-pass) rather than to the previous
    // setting. Release, resonance and keep frequency pass through unchecked here because
    // applySettings() clamps them.
    s.down = std::isfinite (direction) && std::nearbyint (direction) == 1.0f ? 1 : 0;
    s.bandPass = std::isfinite (mode) && std::nearbyint (mode) == 1.0f ? 1 : 0;
    s.resonance = resonanceValue;
    s.keepLows = keepLows > 0.5f ? 1.0f : 0.0f;
    s.keepHz = keepHz;
    return s;
}

void EnvelopeFilter::applySettings (const Settings& s) noexcept
{
    if (std::isfinite (s.sensitivityDb))
        current.sensitivityDb = std::clamp (s.sensitivityDb, -24.0f, 36.0f);

    bool timesChanged = false;
    if (std::isfinite (s.attackMs))
    {
        const float a = std::clamp (s.attackMs, 0.1f, 100.0f);
        timesChanged = timesChanged || floatChanged (a, current.attackMs);
        current.attackMs = a;
    }
    if (std::isfinite (s.releaseMs))
    {
        const float r = std::clamp (s.releaseMs, 5.0f, 2000.0f);
        timesChanged = timesChanged || floatChanged (r, current.releaseMs);
        current.releaseMs = r;
    }
    // A coefficient of 0 means none has been computed yet, as in the constructor, where the
    // default times equal the current ones and would not count as changed.
    if (timesChanged || attackCoefficient == 0.0f)
    {
        attackCoefficient = LevelDetector::timeCoefficient (current.attackMs, sampleRate);
        releaseCoefficient = LevelDetector::timeCoefficient (current.releaseMs, sampleRate);
    }

    float lo = std::isfinite (s.minHz) ? std::clamp (s.minHz, 20.0f, 12000.0f) : current.minHz;
    float hi = std::isfinite (s.maxHz) ? std::clamp (s.maxHz, 20.0f, 12000.0f) : current.maxHz;
    // Corners given in reverse are swapped, so the sweep's span is never negative; the direction
    // is chosen by `down` alone.
    if (lo > hi)
        std::swap (lo, hi);
    current.minHz = lo;
    current.maxHz = hi;
    current.down = s.down != 0 ? 1 : 0;
    current.bandPass = s.bandPass != 0 ? 1 : 0;
    if (std::isfinite (s.resonance))
        current.resonance = std::clamp (s.resonance, 0.5f, 12.0f);
    if (std::isfinite (s.keepLows))
        current.keepLows = std::clamp (s.keepLows, 0.0f, 1.0f);
    if (std::isfinite (s.keepHz))
        current.keepHz = std::clamp (s.keepHz, 80.0f, 300.0f);
    if (std::isfinite (s.mix))
        current.mix = std::clamp (s.mix, 0.0f, 1.0f);

    // From here just the targets move, and process() glides the values. Frequencies glide as
    // base-2 logarithms, so equal steps are equal musical intervals.
    mix.target = current.mix;
    sensitivity.target = current.sensitivityDb;
    keep.target = current.keepLows;
    resonance.target = current.resonance;
    down.target = current.down;
    logMin.target = cmath::log2 (current.minHz);
    logMax.target = cmath::log2 (current.maxHz);
    logKeep.target = cmath::log2 (current.keepHz);
    bandPass = current.bandPass != 0;
}

void EnvelopeFilter::levelFromDb() noexcept
{
    // The level at which the sweep amount in process() reaches exactly 0. A sensitivity of 6 dB
    // gives 10^(-36/20), about 0.0158.
    gateLevel = std::pow (10.0, -(sensitivity.value + 30.0) / 20.0);
}

// The keepLow and keepHigh pairs are each two identical second-order sections with k sqrt2, a
// fourth-order crossover whose two halves add up to a flat magnitude with an all-pass phase.
// updateTransitionMix() relies on that phase.
void EnvelopeFilter::designKeepLows() noexcept
{
    const double hz = cmath::exp2 (logKeep.value);
    const double limit = 0.49 * sampleRate;
    designWithin (keepHighPass, hz, 2.0, limit, sampleRate);
    for (Svf* f : { &keepLow1, &keepLow2, &keepHigh1, &keepHigh2 })
        designWithin (*f, hz, sqrt2, limit, sampleRate);
}

// comp tames the resonant peak by the square root of the resonance: at 4 the filter is scaled by
// 0.5, so a peak of 4 comes out as 2. At 1 or below there is no scaling.
void EnvelopeFilter::updateResonance() noexcept
{
    inverseResonance = 1.0 / resonance.value;
    comp = resonance.value > 1.0 ? 1.0 / std::sqrt (resonance.value) : 1.0;
}

void EnvelopeFilter::designMain() noexcept
{
    // The ceiling of 0.45 of the sample rate also bounds the cutoff that is reported to callers.
    cutoff = std::min (maxCutoff, cmath::exp2 (logCutoff));
    frequency = static_cast<float> (cutoff);
    designWithin (mainLow, cutoff, inverseResonance, maxCutoff, sampleRate);
    // The band-pass takes over the low-pass design instead of computing it again. Both follow the
    // same cutoff but keep their own histories, so either can fade in at any time.
    mainBand.a1 = mainLow.a1;
    mainBand.a2 = mainLow.a2;
    mainBand.a3 = mainLow.a3;
}

bool EnvelopeFilter::prepare (double rate, int block) noexcept
{
    // Cleared first, so a refused rate leaves process() returning `skipped`. The negated
    // comparison also refuses NaN.
    prepared = false;
    if (! (rate >= 8000.0 && rate <= 768000.0))
        return false;
    sampleRate = rate;
    maxBlock = block;
    attackCoefficient = LevelDetector::timeCoefficient (current.attackMs, rate);
    releaseCoefficient = LevelDetector::timeCoefficient (current.releaseMs, rate);
    // Time constants of 20 ms for the settings and 4 ms for the cutoff.
    glideCoefficient = 1.0 - expE (-1.0 / (0.02 * rate));
    cutoffCoefficient = 1.0 - expE (-1.0 / (0.004 * rate));
    // At 48 kHz these are 480, 1200 and 9600 samples, so a full move to band-pass takes 2 x 1200 +
    // 9600 = 12000 samples, or 250 ms.
    fadeLen = std::max (1, static_cast<int> (0.01 * rate + 0.5));
    rampLen = std::max (1, static_cast<int> (0.025 * rate + 0.5));
    sweepLen = std::max (1, static_cast<int> (0.2 * rate + 0.5));
    maxCutoff = 0.45 * rate;
    logMaxCutoff = cmath::log2 (maxCutoff);
    designKeepLows();
    clearHistories();
    gridPhase = 0;
    // Makes the next process() settle the glides and design every filter for the new rate.
    designed = false;
    idle = true;
    channelReset = true;
    prepared = true;
    return true;
}

void EnvelopeFilter::settleAll() noexcept
{
    for (Glided* g : { &mix, &sensitivity, &keep, &resonance, &down, &logMin, &logMax, &logKeep })
        g->settle();
}

void EnvelopeFilter::setRestPositions() noexcept
{
    // End positions of stepTransition() for the current mix and mode; they must agree with the
    // targets computed there, or a settled block would start a transition.
    if (! (mix.target > 0.0))
        lpPresence = bpTransition = 0;
    else if (! bandPass)
    {
        lpPresence = fadeLen;
        bpTransition = 0;
    }
    else
    {
        lpPresence = 0;
        bpTransition = 2 * rampLen + sweepLen;
    }
}

double EnvelopeFilter::restLogCutoff() const noexcept
{
    // Must equal the target that process() computes for amount 0: the lower corner when sweeping
    // up, the upper one when sweeping down, in between while `down` glides.
    return logMin.value + (logMax.value - logMin.value) * down.value; // amount 0
}

void EnvelopeFilter::designAll() noexcept
{
    // The resonance comes first because designMain() uses its inverse; logCutoff has to be set by
    // the caller.
    updateResonance();
    levelFromDb();
    designKeepLows();
    updateTransitionMix();
    designMain();
}

void EnvelopeFilter::clearHistories() noexcept
{
    for (Svf* f : { &mainLow, &mainBand, &keepHighPass, &keepLow1, &keepLow2, &keepHigh1, &keepHigh2, &allPass })
        f->clear();
}

void EnvelopeFilter::flushHistories() noexcept
{
    for (Svf* f : { &mainLow, &mainBand, &keepHighPass, &keepLow1, &keepLow2, &keepHigh1, &keepHigh2, &allPass })
        f->flush();
    // Snapping the decaying level to exactly 0 also lets the early exit at the end of process()
    // trigger. A non-finite level would otherwise feed back for good.
    if (! std::isfinite (level) || level < 1e-15)
        level = 0.0;
}

// One step of the low-pass <-> band-pass transition: to band-pass the all-pass fades in,
// sweeps its corner down to the keep frequency, the paths crossfade, then the low-pass
// path retires; the way back runs in reverse order.
bool EnvelopeFilter::stepTransition() noexcept
{
    const int t = rampLen + sweepLen;
    const int j = 2 * rampLen + sweepLen;
    const bool wet = current.mix > 0.0f;
    const int bpTarget = wet && bandPass ? j : 0;
    // In band-pass mode a fully present low-pass is held until the crossfade has finished at j,
    // and then retires. One that is partly faded in retires without waiting for j.
    const int lpTarget = wet && (! bandPass || (lpPresence == fadeLen && bpTransition < j)) ? fadeLen : 0;

    auto stepLp = [&] {
        // The low-pass level is frozen during the crossfade between t and j, where a change would
        // add to the fade. At j itself the low-pass path is inaudible and may move freely.
        if (lpPresence != lpTarget && (bpTransition <= t || bpTransition == j))
        {
            lpPresence += lpPresence < lpTarget ? 1 : -1;
            return true;
        }
        return false;
    };

    // On the way back from j the low-pass must first be fully up, hence the wait for lpTarget;
    // once inside the crossfade the move continues regardless.
    if (bpTransition != bpTarget
        && (bpTransition < bpTarget || lpPresence == lpTarget || (t < bpTransition && bpTransition < j)))
    {
        bpTransition += bpTransition < bpTarget ? 1 : -1;
        stepLp();
        return true;
    }
    return stepLp();
}

void EnvelopeFilter::updateTransitionMix() noexcept
{
    const int t = rampLen + sweepLen;
    lpGain = static_cast<double> (lpPresence) / fadeLen;
    // bpTransition covers three stretches: the first rampLen steps fade the all-pass in, the next
    // sweepLen lower its corner, and the last rampLen crossfade the paths.
    allpassMix = static_cast<double> (std::min (rampLen, bpTransition)) / rampLen;
    pathMix = static_cast<double> (std::max (0, bpTransition - t)) / rampLen;
    const double u = static_cast<double> (std::min (sweepLen, std::max (0, bpTransition - rampLen))) / sweepLen;
    // Falls from 1 to 0 quickly at first and slowly near the end. Halfway it is about 0.12, so
    // with a keep frequency of 150 Hz at 48 kHz the corner is already down from 21600 to about 271
    // Hz.
    const double shape = 1.0 - (1.0 - expE (-4.0 * u)) / (1.0 - expE (-4.0));
    const double corner = cmath::exp2 (logKeep.value + shape * std::max (0.0, logMaxCutoff - logKeep.value));
    // With k sqrt2 at the keep frequency, the all-pass has the same phase as the summed crossover
    // in filterSample(), so the crossfade mixes paths that line up and does not cancel.
    designWithin (allPass, corner, sqrt2, 0.49 * sampleRate, sampleRate);
}

double EnvelopeFilter::filterSample (double s) noexcept
{
    const double wet = mix.value;
    const double k = keep.value;

    // Each filter runs on each call, even when its gain is 0, so its history is current when its
    // path fades in.
    const double kept = (s - keepHighPass.run (s)) * k;
    const double y1 = s + wet * lpGain * (comp * mainLow.run (s - kept) + kept - s);
    const double out1 = y1 + allpassMix * (allPass.run (y1) - y1);

    const double lows = keepLow2.run (keepLow1.run (s));
    const double highs = keepHigh2.run (keepHigh1.run (s));
    const double both = lows + highs;
    // The dry part of this path is the recombined crossover, not `s`, to keep wet and dry in
    // phase. With k at 1 the lows bypass the band-pass; with k at 0 it gets both halves.
    const double y2 = both + wet * (k * lows + comp * mainBand.run ((1.0 - k) * lows + highs) - both);

    return out1 + pathMix * (y2 - out1);
}

double EnvelopeFilter::process (float* const* channels, int channelCount, int n, const float* const* detector,
                                bool useDetector, double skipped) noexcept
{
    // Zero channels is a valid call: the detector and glides still advance.
    if (! prepared || n <= 0 || channelCount < 0 || channelCount > 1)
        return skipped;
    float* x = nullptr;
    if (channelCount == 1)
    {
        if (channels == nullptr || channels[0] == nullptr)
            return skipped;
        x = channels[0];
    }
    const float* side = useDetector && detector != nullptr ? detector[0] : nullptr;

    if (channelReset)
    {
        clearHistories();
        channelReset = false;
    }

    if (! designed)
    {
        settleAll();
        setRestPositions();
        level = 0.0;
        logCutoff = restLogCutoff();
        designAll();
        // With a mix above 0 the first block starts at the rest positions, with no fade-in.
        idle = ! (mix.target > 0.0);
        designed = true;
    }

    if (idle)
    {
        if (! (mix.target > 0.0))
            return cutoff;
        // Wake: clean filters, then fade in through the transition and the mix glide.
        clearHistories();
        settleAll();
        setRestPositions();
        level = 0.0;
        logCutoff = restLogCutoff();
        // Both counters at 0 make filterSample() return its input, so the fade starts from the dry
        // signal. The mix value is zeroed after settleAll(), which would have set it to the
        // target.
        lpPresence = bpTransition = 0;
        mix.value = 0.0;
        designAll();
        idle = false;
    }

    const bool silentAdvance = x == nullptr && side == nullptr;
    for (int i = 0; i < n; ++i)
    {
        // The paths have faded out completely, so the output already equals the input and the
        // remaining samples can stay as they are, even if the mix value is still gliding.
        if (lpPresence == 0 && bpTransition == 0 && ! (mix.target > 0.0))
        {
            clearHistories();
            logCutoff = restLogCutoff();
            designMain();
            idle = true;
            break;
        }

        bool changed = mix.step (glideCoefficient);
        // The step stands left of the ||; the other way round, an earlier change would skip it and
        // the glide would stall.
        changed = keep.step (glideCoefficient) || changed;
        changed = down.step (glideCoefficient) || changed;
        changed = logMin.step (glideCoefficient) || changed;
        changed = logMax.step (glideCoefficient) || changed;
        const bool resonanceMoved = resonance.step (glideCoefficient);
        if (resonanceMoved)
            updateResonance();
        if (sensitivity.step (glideCoefficient))
        {
            levelFromDb();
            changed = true;
        }
        const bool keepMoved = logKeep.step (glideCoefficient);
        if (keepMoved)
            designKeepLows();
        // Runs after designKeepLows(); the all-pass corner depends on the keep frequency as well
        // as on the counters.
        const bool transitionMoved = stepTransition();
        if (transitionMoved || keepMoved)
            updateTransitionMix();
        changed = changed || resonanceMoved || keepMoved || transitionMoved;

        // Detector and the cutoff it asks for.
        double in = 0.0;
        if (side != nullptr)
            in = std::isfinite (side[i]) ? std::fabs (static_cast<double> (side[i])) : 0.0;
        else if (x != nullptr)
            in = std::isfinite (x[i]) ? std::fabs (static_cast<double> (x[i])) : 0.0;
        const double previousLevel = level;
        // The coefficient is the share of the old distance that remains, so a larger one follows
        // more slowly. Rising input uses the attack, falling input the release.
        level = in + (level - in) * (in > level ? attackCoefficient : releaseCoefficient);
        changed = changed || level != previousLevel;

        double amount = 0.0;
        // The 30 dB below minus the sensitivity map to 0..1. With 6 dB, a level of -36 dB gives 0,
        // -21 dB gives 0.5 and -6 dB gives 1. The gate test also keeps a level of 0 away from the
        // logarithm.
        if (level > gateLevel)
            amount = std::clamp ((20.0 * std::log10 (level) + sensitivity.value) / 30.0 + 1.0, 0.0, 1.0);
        const double span = logMax.value - logMin.value;
        const double up = logMin.value + amount * span;
        const double downward = logMax.value - amount * span;
        const double target = up + (downward - up) * down.value;

        double next = logCutoff + (target - logCutoff) * cutoffCoefficient;
        if (std::fabs (target - next) <= 1e-9 * std::max (1.0, std::fabs (target)))
            next = target;
        // A resonance change needs a redesign even when the cutoff stands still.
        if (next != logCutoff || resonanceMoved)
        {
            changed = changed || next != logCutoff;
            logCutoff = next;
            designMain();
        }

        if (x != nullptr)
        {
            const float sample = x[i];
            if (std::isfinite (sample))
                x[i] = static_cast<float> (filterSample (sample));
            else
                filterSample (0.0); // the filters see silence; the sample passes as it came
        }

        // The phase carries over between calls, so the flush interval does not depend on the block
        // size.
        if (++gridPhase == grid)
        {
            gridPhase = 0;
            flushHistories();
        }

        // Without audio or detector input, once nothing moves and the level is 0, the remaining
        // samples would change nothing.
        if (silentAdvance && ! changed && level == 0.0)
            break;
    }
    return cutoff;
}
} // namespace tonewell::dsp
