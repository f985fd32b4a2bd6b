/*
 * Tracks the cycles of a mono input and adds a square-derived voice at half its frequency.
 * setParameters turns settings into glide targets, and process cuts each call along a 64-sample
 * grid that runs on across calls, passing samples one by one to generate. There a filtered copy
 * drives the gate and the cycle triggers, and the triggers set the sign and amplitude of the wave
 * that the voice filters shape. prepare must succeed before process does anything.
 */
#include "chain/Octaver.h"

#include "chain/FilterMath.h"
#include "chain/LevelDetector.h"

#include <algorithm>
#include <cmath>

namespace tonewell::dsp
{
namespace
{
constexpr double pi = 3.141592653589793;
constexpr double sqrt2 = 1.4142135623730951;
constexpr int grid = 64;

// The octaver's sections are Butterworth, with the corner kept below 0.49 x rate.
void designButterworth (SvfSection& f, double hz, double rate) noexcept
{
    f.design (std::min (hz, 0.49 * rate), sqrt2, rate);
}

float expE (double x) noexcept
{
    return static_cast<float> (cmath::exp2 (x * cmath::log2e));
}

// Clears values small enough to decay into slow denormals, and NaN or infinity, which would
// otherwise stay in recursive state.
void flush (double& v) noexcept
{
    if (! std::isfinite (v) || std::fabs (v) < 1e-15)
        v = 0.0;
}
} // namespace


double Octaver::Glide::value() const noexcept
{
    return counter < length ? start + counter * (1.0 / length) * (target - start) : target;
}

// Starts from the value reached so far, so a change in mid-glide makes no jump but takes the full
// length again.
void Octaver::Glide::setTarget (double newTarget) noexcept
{
    start = value();
    target = newTarget;
    counter = 0;
}

Octaver::Settings Octaver::settingsFor (float amount, float toneHz, float thresholdDb) noexcept
{
    Settings s;
    if (std::isfinite (amount))
    {
        const float o = std::clamp (amount, 0.0f, 1.0f);
        // An amount of 0.5 gives 1.25 x (0.125 + 0.25) = 0.46875; a non-finite amount leaves the
        // level at 0.
        s.octaveLevel = std::clamp (s.subGain, 0.0f, 2.0f) * (0.5f * o * o + 0.5f * o);
    }
    s.secondLevel = 0.0f;
    s.toneHz = toneHz;
    s.lowCutHz = 10.0f;
    s.thresholdDb = thresholdDb;
    return s;
}

void Octaver::setParameters (const Settings& s) noexcept
{
    current.subGain = s.subGain;
    // Comparing the clamped value with the stored one keeps repeated identical settings from
    // restarting the glide.
    if (std::isfinite (s.octaveLevel) && std::clamp (s.octaveLevel, 0.0f, 2.0f) != current.octaveLevel)
    {
        current.octaveLevel = std::clamp (s.octaveLevel, 0.0f, 2.0f);
        level.setTarget (current.octaveLevel);
    }
    if (std::isfinite (s.secondLevel) && std::clamp (s.secondLevel, 0.0f, 2.0f) != current.secondLevel)
    {
        current.secondLevel = std::clamp (s.secondLevel, 0.0f, 2.0f);
        second.setTarget (current.secondLevel);
    }
    if (std::isfinite (s.toneHz) && std::clamp (s.toneHz, 30.0f, 2000.0f) != current.toneHz)
    {
        current.toneHz = std::clamp (s.toneHz, 30.0f, 2000.0f);
        // Gliding in log2 moves the corner by equal ratios: halfway from 100 to 400 Hz is 200 Hz.
        toneLog.setTarget (cmath::log2 (current.toneHz));
    }
    if (std::isfinite (s.lowCutHz) && std::clamp (s.lowCutHz, 10.0f, 80.0f) != current.lowCutHz)
    {
        current.lowCutHz = std::clamp (s.lowCutHz, 10.0f, 80.0f);
        lowCutLog.setTarget (cmath::log2 (current.lowCutHz));
    }
    if (std::isfinite (s.thresholdDb) && std::clamp (s.thresholdDb, -90.0f, -20.0f) != current.thresholdDb)
    {
        current.thresholdDb = std::clamp (s.thresholdDb, -90.0f, -20.0f);
        levelFromDb();
    }
}

void Octaver::levelFromDb() noexcept
{
    gateGain = static_cast<float> (std::pow (10.0, current.thresholdDb / 20.0));
    gateHalf = 0.5f * gateGain;
    gateFloor = 0.01f * gateGain;
}

bool Octaver::prepare (double rate, int block) noexcept
{
    prepared = false;
    // The negated range makes a NaN rate fail too; prepared is already false by then, so process
    // leaves the audio alone.
    if (! (rate >= 8000.0 && rate <= 768000.0))
        return false;
    sampleRate = rate;
    maxBlock = block;

    inputHighPass = Svf { 0.0, 0.0, 0.0, 1.0, -sqrt2, -1.0, 0.0, 0.0 };
    detectLowPass = Svf { 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0 };
    voiceLowPass = Svf { 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0 };
    voiceHighPass = Svf { 0.0, 0.0, 0.0, 1.0, -sqrt2, -1.0, 0.0, 0.0 };
    designButterworth (inputHighPass, 20.0, rate);
    designButterworth (detectLowPass, 400.0, rate);
    levelFromDb();

    c50 = 1.0f - expE (-2.0 * pi * 50.0 / rate);
    decay40 = expE (-1.0 / (0.04 * rate));
    c10 = 1.0f - expE (-1.0 / (0.01 * rate));
    c5 = 1.0f - expE (-1.0 / (0.005 * rate));
    cDc = 1.0f - expE (-2.0 * pi * 5.0 / rate);
    decay50 = expE (-1.0 / (0.05 * rate));
    // At 48000 Hz a cycle may last 100 to 2182 samples (480 down to 22 Hz); a window is 1091, so
    // two span the longest cycle.
    minPeriod = std::max (1, static_cast<int> (std::floor (rate / 480.0)));
    maxPeriod = static_cast<int> (std::ceil (rate / 22.0));
    window = std::max (1, (maxPeriod + 1) / 2);
    fadeLength = std::max (1, static_cast<int> (std::lround (0.004 * rate)));
    holdLength = std::max (1, static_cast<int> (std::lround (0.05 * rate)));
    attack = LevelDetector::timeCoefficient (1.0, rate);
    release = LevelDetector::timeCoefficient (30.0, rate);

    const int glideLength = std::max (1, static_cast<int> (std::lround (0.02 * rate)));
    for (Glide* g : { &level, &second, &toneLog, &lowCutLog })
        g->length = glideLength;
    inputFade.length = std::max (1, static_cast<int> (std::lround (0.01 * rate)));
    level.target = current.octaveLevel;
    second.target = current.secondLevel;
    toneLog.target = cmath::log2 (current.toneHz);
    lowCutLog.target = cmath::log2 (current.lowCutHz);
    inputFade.target = 1.0;
    for (Glide* g : { &level, &second, &toneLog, &lowCutLog, &inputFade })
        g->jump();

    resetGenerator();
    gridPhase = 0;
    initialised = false;
    idle = true;
    prepared = true;
    return true;
}

void Octaver::designVoice() noexcept
{
    designButterworth (voiceLowPass, std::max (1.0, cmath::exp2 (toneLog.value())), sampleRate);
    designButterworth (voiceHighPass, std::max (1.0, cmath::exp2 (lowCutLog.value())), sampleRate);
}

// Forgets the cycle timing but leaves the gate, wave sign and amplitude alone, so a sounding voice
// can still fade out.
void Octaver::resetTracker() noexcept
{
    triggerState = 0;
    p = q = 0.0;
    armed = false;
    negativeMarked = false;
    negativeCount = 0;
    lastPeriod = previousPeriod = estimate = 0;
    windowEnd = maxPeriod;
    // sinceTrigger stops at maxPeriod + 1, so this timeout is never reached.
    timeout = maxPeriod + 2;
    devSign = 0;
    positiveEvent = negativeEvent = false;
}

void Octaver::resetGenerator() noexcept
{
    for (Svf* f : { &inputHighPass, &detectLowPass, &voiceLowPass, &voiceHighPass })
        f->clear();
    resetTracker();
    detector = 0.0;
    gateOpen = false;
    hold = 0;
    dc = devPeak = 0.0;
    t = tPrevious = 0.0;
    cycleMax = windowMax = lastWindowMax = 0.0;
    windowCounter = 0;
    sinceTrigger = 0;
    squareSign = -1.0;
    amplitude = smoothedAmplitude = 0.0;
    fadeCounter = 0;
    voiceCleared = true;
    tracking = false;
}

void Octaver::flushStates() noexcept
{
    for (Svf* f : { &inputHighPass, &detectLowPass, &voiceLowPass, &voiceHighPass })
    {
        flush (f->h1);
        flush (f->h2);
    }
    for (double* v : { &detector, &dc, &devPeak, &t, &tPrevious, &p, &q, &cycleMax, &windowMax, &lastWindowMax,
                       &amplitude, &smoothedAmplitude })
        flush (*v);
}

double Octaver::generate (double x) noexcept
{
    if (toneLog.running() || lowCutLog.running())
        designVoice();
    for (Glide* g : { &level, &second, &toneLog, &lowCutLog, &inputFade })
        g->step();

    // Detection copy of the input.
    const double e = x * inputFade.value();
    const double s = detectLowPass.run (inputHighPass.run (e));
    const double magnitude = std::fabs (s);

    // Cycle events on the raw input, away from its slow average.
    dc += (e - dc) * cDc;
    const double dev = e - dc;
    devPeak = std::fabs (dev) > devPeak ? std::fabs (dev) : devPeak * decay50;
    // An event needs a swing beyond both a quarter of the recent peak and half the gate gain.
    // devSign stops a polarity from reporting again before the other has, unless the tracker is
    // reset.
    const double margin = std::max (0.25 * devPeak, static_cast<double> (gateHalf));
    if (dev > margin && devSign <= 0)
    {
        devSign = 1;
        positiveEvent = true;
    }
    else if (dev < -margin && devSign >= 0)
    {
        devSign = -1;
        negativeEvent = true;
    }

    // Level and gate.
    detector = magnitude + (detector - magnitude) * (magnitude > detector ? attack : release);
    if (detector >= gateGain)
    {
        gateOpen = true;
        hold = holdLength;
    }
    else if (gateOpen)
    {
        // Hysteresis: opened at the full threshold, the gate holds down to half of it (about 6 dB
        // lower) and closes after 50 ms in a row below that.
        if (detector >= gateHalf)
            hold = holdLength;
        else if (--hold <= 0)
        {
            hold = 0;
            gateOpen = false;
        }
    }

    // Smoothed signal and its peaks.
    tPrevious = t;
    // The 50 Hz one-pole weakens harmonics against the fundamental; p and q follow its positive
    // and negative peaks with a 40 ms decay.
    t += (s - t) * c50;
    p = t > p ? t : p * decay40;
    q = -t > q ? -t : q * decay40;
    cycleMax = std::max (cycleMax, magnitude);
    windowMax = std::max (windowMax, magnitude);
    if (++windowCounter >= window)
    {
        lastWindowMax = windowMax;
        windowMax = 0.0;
        windowCounter = 0;
    }

    // Period timing.
    if (sinceTrigger <= maxPeriod)
    {
        ++sinceTrigger;
        // Once the periods agree, about 1.25 periods without a trigger drop the old peak, and
        // reaching windowEnd restarts tracking.
        if (sinceTrigger == timeout)
            cycleMax = magnitude;
        if (sinceTrigger == windowEnd)
            resetTracker();
    }

    // At 88 % of the recent peaks, smaller bumps within a cycle don't trigger; the other terms
    // keep the thresholds from sinking to zero with p and q.
    const double up = std::max ({ static_cast<double> (gateFloor), 0.1 * detector, 0.88 * p });
    const double down = std::max ({ static_cast<double> (gateFloor), 0.1 * detector, 0.88 * q });
    const bool quiet = std::max (windowMax, lastWindowMax) < gateGain;

    bool validTrigger = false;
    double fraction = 1.0;
    // armed means a crossing has been taken: the next one must wait until t has fallen below
    // -down.
    if (armed)
    {
        if (t < -down)
            armed = false;
    }
    else if (gateOpen && t > up && (triggerState > 1 || (! quiet && positiveEvent)))
    {
        armed = true;
        positiveEvent = false;
        // A crossing sooner than minPeriod still sets armed but leaves the timing running, so it
        // doesn't count as a cycle.
        validTrigger = sinceTrigger >= minPeriod;
        // Share of the sample interval after the crossing. Going from 0.1 to 0.3 with up at 0.25
        // gives 0.25, so the wave below starts at 2 x 0.25 - 1 = -0.5 of the new sign, the mean of
        // the old and new levels over that interval.
        if (t > tPrevious)
            fraction = std::clamp ((t - up) / (t - tPrevious), 0.0, 1.0);
    }

    if (t < -down && gateOpen && ! negativeMarked)
    {
        // The first two marks need a raw negative event and enough recent level; later ones need
        // just the crossing, once per valid trigger.
        if (negativeCount > 1)
        {
            negativeMarked = true;
            negativeEvent = false;
        }
        else if (! quiet && negativeEvent)
        {
            negativeMarked = true;
            ++negativeCount;
            negativeEvent = false;
        }
    }

    double wave = 0.0;
    if (validTrigger)
    {
        if (triggerState > 0)
        {
            previousPeriod = lastPeriod;
            lastPeriod = sinceTrigger;
            triggerState = 2;
        }
        else
        {
            triggerState = 1;
        }
        estimate = std::max (lastPeriod, previousPeriod);
        const int larger = std::max (lastPeriod, previousPeriod);
        // Periods of 480 and 400 agree, as 80 x 4 = 320 is not over 480: windowEnd becomes 960 and
        // timeout 601. With 480 and 340 the product is 560, so the longest waiting times apply.
        if (lastPeriod == 0 || previousPeriod == 0 || std::abs (lastPeriod - previousPeriod) * 4 > larger)
        {
            windowEnd = maxPeriod;
            timeout = maxPeriod + 2;
        }
        else
        {
            windowEnd = std::min (maxPeriod, 2 * estimate);
            timeout = estimate + estimate / 4 + 1;
        }
        sinceTrigger = 0;
        negativeMarked = false;
        squareSign = -squareSign; // one flip per input cycle: an octave down
        amplitude = cycleMax;
        cycleMax = 0.0;
        wave = (2.0 * fraction - 1.0) * squareSign * amplitude;
    }
    else
    {
        if (triggerState > 0)
        {
            // A louder cycle raises the amplitude at once; a softer one lowers it at the next
            // trigger, when cycleMax replaces it.
            amplitude = std::max (amplitude, cycleMax);
            smoothedAmplitude += (amplitude - smoothedAmplitude) * c10;
        }
        else
        {
            amplitude = 0.0;
            smoothedAmplitude += (0.0 - smoothedAmplitude) * c5;
        }
        // With the voice silent, smoothing is skipped so that a fade-in starts from the current
        // cycle level.
        if (fadeCounter == 0)
            smoothedAmplitude = amplitude;
        wave = squareSign * smoothedAmplitude;
    }

    // The voice needs two triggers and two negative marks to enter, and starts to leave once a
    // trigger is overdue or the gate closes. A full fade takes 4 ms either way.
    tracking = gateOpen && triggerState > 1 && negativeCount > 1 && sinceTrigger < windowEnd && sinceTrigger < timeout;
    fadeCounter = tracking ? std::min (fadeCounter + 1, fadeLength) : std::max (fadeCounter - 1, 0);
    const double fadeGain = static_cast<double> (fadeCounter) / fadeLength;

    double voice = 0.0;
    if (fadeCounter > 0 || tracking)
    {
        if (voiceCleared)
        {
            // Start the voice filters at the previous half cycle's level: no click.
            for (Svf* f : { &voiceLowPass, &voiceHighPass })
            {
                f->h1 = 0.0;
                f->h2 = -squareSign * smoothedAmplitude;
            }
            voiceCleared = false;
        }
        voice = voiceHighPass.run (voiceLowPass.run (wave));
    }
    else if (! voiceCleared)
    {
        voiceLowPass.clear();
        voiceHighPass.clear();
        voiceCleared = true;
    }

    return fadeGain * level.value() * voice;
}

void Octaver::process (float* const* channels, int channelCount, int n) noexcept
{
    if (! prepared || n <= 0 || channelCount > 1 || channelCount < 0)
        return;
    float* x = channelCount == 1 && channels != nullptr ? channels[0] : nullptr;
    if (channelCount == 1 && x == nullptr)
        return;

    // Settings changed between prepare and the first block apply at once instead of gliding.
    if (! initialised)
    {
        for (Glide* g : { &level, &second, &toneLog, &lowCutLog })
            g->jump();
        designVoice();
        initialised = true;
    }

    int done = 0;
    while (done < n)
    {
        // Ending pieces on the persistent grid makes flushing and going idle fall on the same
        // samples however a block is split.
        const int piece = std::min (n - done, grid - gridPhase);

        // Nothing sounds yet, so the filter corners can jump. The 10 ms inputFade scales just the
        // detection copy, sparing its filters a sudden step.
        if (idle && (level.target != 0.0 || second.target != 0.0))
        {
            idle = false;
            toneLog.jump();
            lowCutLog.jump();
            designVoice();
            inputFade.start = 0.0;
            inputFade.target = 1.0;
            inputFade.counter = 0;
        }

        // Idle means the prepared state with both levels at 0: nothing to add, nothing to track.
        if (! idle)
        {
            for (int i = 0; i < piece; ++i)
            {
                double in = 0.0;
                if (x != nullptr)
                {
                    const float sample = x[done + i];
                    in = std::isfinite (sample) ? std::clamp (static_cast<double> (sample), -4.0, 4.0) : 0.0;
                }
                const double out = generate (in);
                // Clamping and zeroing apply to the generator's input alone; the voice is added to
                // the sample as it came.
                if (x != nullptr)
                    x[done + i] = static_cast<float> (x[done + i] + out);
            }
        }

        done += piece;
        gridPhase += piece;
        if (gridPhase == grid)
        {
            gridPhase = 0;
            flushStates();
            // Waiting for the level glide to end lets the voice fade before its state is cleared.
            // second adds no sound in generate, but a nonzero target keeps the block awake.
            if (! idle && ! level.running() && level.target == 0.0 && ! second.running() && second.target == 0.0)
            {
                resetGenerator();
                idle = true;
            }
        }
    }
}
} // namespace tonewell::dsp
