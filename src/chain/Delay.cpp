/*
 * Runs a feedback delay in place on one or two channels, adding the echoes to an undimmed dry
 * signal. Setters clamp and store their values, and process then moves the working values towards
 * them sample by sample, so prepare has to succeed before process does anything. In runLoop the
 * delayed signal feeds back through a low-pass and a saturator into a ring buffer, several taps
 * read that buffer, and a second short buffer shifts one channel against the other. Blocks of
 * silence through empty buffers, and two identical channels, take cheaper routes meant to leave
 * the same state behind. Delay times, offset, input peak and tail length are published through
 * relaxed atomics.
 */
#include "chain/Delay.h"

#include "chain/FilterMath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace tonewell::dsp
{
namespace
{
constexpr double pi = 3.141592653589793;
// Length of each division in beats; index 5 is one beat, index 0 four beats and index 12 a sixth
// of a beat.
constexpr double beatsTable[Delay::divisionCount] = { 4.0, 3.0, 2.0, 4.0 / 3.0, 1.5, 1.0, 2.0 / 3.0,
                                                      0.75, 0.5, 1.0 / 3.0, 0.375, 0.25, 1.0 / 6.0 };

// Uses the identity e^x = 2^(x * log2 e).
double expE (double x) noexcept
{
    return cmath::exp2 (x * cmath::log2e);
}

// Float comparison that ignores rounding noise.
bool differs (float a, float b) noexcept
{
    // Both an absolute and a relative threshold must be passed. Near 500 the relative one is about
    // 0.00006, so a single float step there (about 0.00003) counts as no change. A NaN on either
    // side gives false, which is why setTime has to test the stored time for finiteness itself.
    const float d = std::fabs (a - b);
    return d > FLT_MIN && d > 1.1920929e-07f * std::max (std::fabs (a), std::fabs (b));
}

// tanh of the loop's saturator: a polynomial near 0, the exponential form elsewhere.
double saturate (double v) noexcept
{
    const double a = std::fabs (v);
    // Near 0 the exponential form subtracts two nearly equal numbers and loses relative precision;
    // the series up to v^9 keeps it.
    if (a < 0.0625)
    {
        const double v2 = v * v;
        return v * (1.0 + v2 * (-1.0 / 3.0 + v2 * (2.0 / 15.0 + v2 * (-17.0 / 315.0 + v2 * (62.0 / 2835.0)))));
    }
    // Beyond 20 the distance to 1 is below what a double can hold next to 1, so the result is
    // exact and the exponential cannot overflow.
    if (a > 20.0)
        return v > 0.0 ? 1.0 : -1.0;
    // Once per sample and channel in the loop: the library's e^x, a few times cheaper than
    // the table-free series the coefficients use, and equal to it within rounding.
    const double t = 1.0 - 2.0 / (std::exp (2.0 * a) + 1.0);
    return v > 0.0 ? t : -t;
}

// Snaps decaying values to an exact 0. That keeps the loop out of subnormal numbers and lets its
// filter state reach the true zero that passesSilence asks for.
float flushTiny (float x) noexcept
{
    return std::fabs (x) < 1e-15f ? 0.0f : x;
}

// Stricter than ==: +0 and -0 count as different, while identical NaN patterns count as equal.
// Suits only types without padding bytes, such as the float and double used here.
template <typename T>
bool sameBits (const T& a, const T& b) noexcept
{
    return std::memcmp (&a, &b, sizeof (T)) == 0;
}
} // namespace

// Starts with one audible tap at the full delay time, unity gain and centre pan; the others have
// gain 0. The closing updateTail is needed because setTap refreshes the tail only when the summed
// level changes.
Delay::Delay()
{
    setTap (0, Tap { 1.0f, 1.0f, 0.0f });
    for (int t = 1; t < tapCount; ++t)
        setTap (t, Tap { 1.0f, 0.0f, 0.0f });
    updateTail();
}

// Out-of-range indices take the nearest end: -1 gives 4 beats, 99 gives 1/6.
double Delay::divisionBeats (int index) noexcept
{
    return beatsTable[std::clamp (index, 0, divisionCount - 1)];
}

// A beat lasts 60000 / bpm ms, so index 5 at 120 bpm gives 500 ms. The result is not limited here;
// setTime does that.
double Delay::syncedTimeMs (int divisionIndex, double bpm) noexcept
{
    return divisionBeats (divisionIndex) * 60000.0 / bpm;
}

void Delay::setTime (float ms) noexcept
{
    if (! std::isfinite (ms))
        return;
    // The upper limit matches the 6.1 s that prepare reserves in the main lines; raising one
    // without the other would cut long delays short at the read clamp.
    ms = std::clamp (ms, 1.0f, 6100.0f);
    if (! std::isfinite (time) || differs (ms, time))
    {
        time = ms;
        updateTail();
    }
    reportedTime.store (time, std::memory_order_relaxed);
    // Before the first processed block there is no glide to report, so the tap times follow the
    // setting directly. Afterwards process publishes the gliding times.
    if (! smoothersStarted)
        setReportedTapTimes (time);
}

void Delay::setFeedback (float value) noexcept
{
    if (! std::isfinite (value))
        return;
    value = std::clamp (value, 0.0f, 1.0f);
    // differs ignores gaps up to FLT_MIN, so a move from a subnormal value to 0 needs its own
    // test; otherwise the amount would never become exactly 0.
    if (differs (value, feedbackAmount) || (value == 0.0f && feedbackAmount != 0.0f))
    {
        feedbackAmount = value;
        updateTail();
    }
}

void Delay::setDark (float dark) noexcept
{
    if (std::isnan (dark))
        return;
    // Exponential mapping: 0 gives 16000 Hz, 0.5 about 3578 Hz and 1 gives 800 Hz.
    float hz = dark == 0.0f ? 16000.0f : 16000.0f * std::pow (0.05f, dark);
    // A strongly negative dark overflows the power to infinity and ends at 100000 Hz. Positive
    // infinity makes the power 0, which the clamp below lifts to 1 Hz.
    if (! std::isfinite (hz))
        hz = dark > 0.0f ? 1.0f : 100000.0f;
    hz = std::clamp (hz, 1.0f, 100000.0f);
    if (differs (hz, highCut))
    {
        highCut = hz;
        updateCoefficients();
    }
}

void Delay::setOffset (float ms) noexcept
{
    if (! std::isfinite (ms))
        return;
    // The 31 ms limit matches the length prepare gives the offset lines. The sign picks the
    // delayed channel: negative the first, positive the second (see offsetTarget).
    ms = std::clamp (ms, -31.0f, 31.0f);
    if (differs (ms, offset) || (ms == 0.0f && offset != 0.0f))
    {
        offset = ms;
        reportedOffset.store (offset, std::memory_order_relaxed);
        updateTail();
    }
}

// Scales the echoes only; runLoop adds the input at full level whatever the mix. Non-finite values
// leave the old level in place.
void Delay::setMix (float mix) noexcept
{
    if (std::isfinite (mix))
        mixLevel = std::clamp (mix, 0.0f, 1.0f);
}

// Constant-power pan: the squares of the two gains add up to 2 * gain^2 at any position. With gain
// 1, centre gives 1 and 1, pan 0.5 gives about 0.447 and 1.342, and hard right gives 0 and 1.414.
void Delay::updateChannelGains (int index) noexcept
{
    const Tap& tap = taps[static_cast<size_t> (index)];
    const float norm = std::sqrt (1.0f + tap.pan * tap.pan);
    channelGains[static_cast<size_t> (index)] = { tap.gain * (1.0f - tap.pan) / norm, tap.gain * (1.0f + tap.pan) / norm };
}

// In mono the pan is ignored and the second channel's ramps aim at 0, so a centred or panned tap
// plays at its plain gain.
float Delay::rampTarget (int tap, int channel) const noexcept
{
    if (mono)
        return channel == 0 ? taps[static_cast<size_t> (tap)].gain : 0.0f;
    return channelGains[static_cast<size_t> (tap)][static_cast<size_t> (channel)];
}

// Points every ramp at the gains for the present channel count: a jump, or a 20 ms glide
// from where each ramp stands.
void Delay::retargetRamps (bool glide) noexcept
{
    for (int t = 0; t < tapCount; ++t)
        for (int c = 0; c < maxChannels; ++c)
        {
            auto& ramp = ramps[static_cast<size_t> (t)][static_cast<size_t> (c)];
            const float target = rampTarget (t, c);
            if (! glide)
            {
                ramp = GainRamp { target, target, target, 0 };
            }
            else if (target != ramp.target)
            {
                // Starting from the current value keeps a ramp that is retargeted in mid-glide
                // free of jumps. A ramp whose target stays the same is left to finish its
                // countdown.
                ramp.start = ramp.current;
                ramp.target = target;
                ramp.countdown = rampLength;
            }
        }
}

void Delay::setTap (int index, Tap tap) noexcept
{
    if (index < 0 || index >= tapCount)
        return;
    Tap& stored = taps[static_cast<size_t> (index)];
    // Each non-finite field is skipped on its own, so the others still apply. The ratio needs no
    // retargeting of ramps: stepTaps glides currentRatio towards the stored value.
    if (std::isfinite (tap.ratio))
        stored.ratio = std::clamp (tap.ratio, FLT_MIN, 1.0f);
    bool changed = false;
    if (std::isfinite (tap.gain))
    {
        float g = std::clamp (tap.gain, 0.0f, 1.0f);
        g = std::fabs (g) < 1e-15f ? 0.0f : g;
        changed = changed || g != stored.gain;
        stored.gain = g;
    }
    if (std::isfinite (tap.pan))
    {
        const float p = std::clamp (tap.pan, -1.0f, 1.0f);
        changed = changed || p != stored.pan;
        stored.pan = p;
    }
    if (changed)
    {
        updateChannelGains (index);
        // Before the first audio block there is nothing to glide from; process then sets the ramps
        // by a jump.
        if (running)
            retargetRamps (true);
    }

    // Sums the louder channel gain of each tap, as updateTail's estimate of the first echo's
    // level. A single centred tap at gain 1 gives 1, the same tap panned hard gives about 1.414.
    float level = 0.0f;
    for (int t = 0; t < tapCount; ++t)
        level += std::max (channelGains[static_cast<size_t> (t)][0], channelGains[static_cast<size_t> (t)][1]);
    if (level != totalTapLevel)
    {
        totalTapLevel = level;
        updateTail();
    }
    if (! smoothersStarted)
        setReportedTapTimes (time);
}

void Delay::updateTail() noexcept
{
    const double t = time / 1000.0;
    double seconds = t;
    // At full feedback the logarithm would be 0 and the division meaningless, so a very large
    // number stands for an endless tail. Levels at or below 0.001 skip the formula too, as n would
    // turn zero or negative; the tail is then a single pass.
    if (feedbackAmount >= 1.0f)
        seconds = 1000000.0;
    else if (feedbackAmount > 0.0f && totalTapLevel > 0.001f)
        seconds = t * (1.0 + cmath::log2 (0.001 / totalTapLevel) / cmath::log2 (feedbackAmount));
    seconds += std::fabs (offset) / 1000.0;
    tail.store (static_cast<float> (seconds), std::memory_order_relaxed);
}

void Delay::updateCoefficients() noexcept
{
    if (sampleRate <= 0.0)
        return;
    // One-pole coefficients: a glide covers about 63% of its distance in 150 ms for the time and
    // in 30 ms for the offset. At 48 kHz the time coefficient is about 0.000139 per sample.
    timeCoefficient = 1.0 - expE (-1.0 / (0.15 * sampleRate));
    offsetCoefficient = 1.0 - expE (-1.0 / (0.03 * sampleRate));
    // The same one-pole form with the corner in Hz: 16000 Hz at 48 kHz gives about 0.877. setDark
    // recomputes it through this method, and without a rate the method leaves everything
    // unchanged.
    highCutCoefficient = static_cast<float> (1.0 - expE (-2.0 * pi * highCut / sampleRate));
}

void Delay::setReportedTapTimes (double delayInMs) noexcept
{
    for (int t = 0; t < tapCount; ++t)
        reportedTapTimes[static_cast<size_t> (t)].store (static_cast<float> (taps[static_cast<size_t> (t)].ratio * delayInMs),
                                                         std::memory_order_relaxed);
}

float Delay::tapTimeMs (int index) const noexcept
{
    return reportedTapTimes[static_cast<size_t> (std::clamp (index, 0, tapCount - 1))].load (std::memory_order_relaxed);
}

// Allocates the lines and resets all running state, so it must not overlap with process. The
// settings survive.
bool Delay::prepare (double rate, int block, int channels)
{
    // Writing the range test as a negation also rejects a NaN rate. A refusal only clears
    // prepared, which turns process into a no-op.
    if (channels < 1 || channels > 2 || ! (rate >= 1000.0 && rate <= 768000.0))
    {
        prepared = false;
        return false;
    }

    sampleRate = rate;
    maxBlock = block;
    channelCount = channels;
    // The 8 extra samples leave room for the read clamp at mainLength - 4. At 48 kHz the longest
    // delay of 292800 samples still lies under that clamp.
    mainLength = static_cast<int> (std::ceil (6.1 * rate)) + 8;
    offsetLength = static_cast<int> (std::ceil (0.031 * rate)) + 8;
    for (int c = 0; c < maxChannels; ++c)
    {
        // An unused channel gets an empty line, which must never be indexed; process refuses more
        // channels than were prepared here.
        const bool used = c < channels;
        mainLines[static_cast<size_t> (c)].assign (used ? static_cast<size_t> (mainLength) : 0u, 0.0f);
        offsetLines[static_cast<size_t> (c)].assign (used ? static_cast<size_t> (offsetLength) : 0u, 0.0f);
    }
    writeIndex = offsetWriteIndex = 0;
    highCutState = {};
    active = {};
    offsetStarted = {};
    smoothedDelay = time * rate / 1000.0;
    smoothedOffset = {};

    updateCoefficients();
    updateTail();
    fadeLength = std::max (1, static_cast<int> (0.005 * rate + 0.5));
    fadeReciprocal = 1.0f / static_cast<float> (fadeLength);
    fadePosition = 0;
    rampLength = std::max (1, static_cast<int> (0.02 * rate + 0.5));
    for (int t = 0; t < tapCount; ++t)
        currentRatio[static_cast<size_t> (t)] = taps[static_cast<size_t> (t)].ratio;
    ramps = {};
    // With running and smoothersStarted off, the next process call sets ramps, delay, offsets and
    // ratios straight to their targets. With restartFaded off the input fade starts finished too,
    // unlike after clear.
    running = false;
    mono = false;
    smoothersStarted = false;
    restartFaded = false;
    linesClean = true;
    linesInStep = true;
    // Freshly zeroed lines count as fully overwritten with silence, so silent blocks can take the
    // short route at once.
    zeroWrites = emptyAfter();

    reportedTime.store (time, std::memory_order_relaxed);
    reportedOffset.store (offset, std::memory_order_relaxed);
    reportedPeak.store (0.0f, std::memory_order_relaxed);
    setReportedTapTimes (time);
    prepared = true;
    return true;
}

void Delay::clear() noexcept
{
    reportedTime.store (time, std::memory_order_relaxed);
    reportedOffset.store (offset, std::memory_order_relaxed);
    setReportedTapTimes (time);
    // Skips the large fills when no block has run since the last reset. The reported values above
    // are refreshed regardless, because settings may have changed meanwhile.
    if (linesClean)
        return;
    for (auto& line : mainLines)
        std::fill (line.begin(), line.end(), 0.0f);
    for (auto& line : offsetLines)
        std::fill (line.begin(), line.end(), 0.0f);
    highCutState = {};
    writeIndex = offsetWriteIndex = 0;
    active = {};
    offsetStarted = {};
    smoothersStarted = false;
    // Makes the next process call fade the input in from 0 over 5 ms instead of starting at full
    // level.
    restartFaded = true;
    running = false;
    linesClean = true;
    linesInStep = true;
    zeroWrites = emptyAfter();
}

// Looks at targets as well as current gains, so a tap about to fade in counts before its first
// step and one fading out counts until it reaches 0.
bool Delay::tapAudible (int t) const noexcept
{
    for (const auto& ramp : ramps[static_cast<size_t> (t)])
        if (ramp.current != 0.0f || ramp.target != 0.0f)
            return true;
    return false;
}

// True when exactly one tap sounds, at the full delay time and unity gain on each channel in use,
// with nothing gliding. The tap sum then equals the plain main read and stepTaps would change
// nothing, so both can be skipped for the block.
bool Delay::fastPathApplies (int numChannels) const noexcept
{
    int audible = 0;
    for (int t = 0; t < tapCount; ++t)
    {
        for (const auto& ramp : ramps[static_cast<size_t> (t)])
            if (ramp.countdown > 0)
                return false;
        // Checked for silent taps as well: skipping stepTaps would otherwise leave their ratios
        // behind the settings.
        if (currentRatio[static_cast<size_t> (t)] != taps[static_cast<size_t> (t)].ratio)
            return false;
        if (! tapAudible (t))
            continue;
        ++audible;
        if (taps[static_cast<size_t> (t)].ratio != 1.0f)
            return false;
        for (int c = 0; c < numChannels; ++c)
            if (ramps[static_cast<size_t> (t)][static_cast<size_t> (c)].current != 1.0f)
                return false;
    }
    return audible == 1;
}

void Delay::stepTaps() noexcept
{
    for (int t = 0; t < tapCount; ++t)
    {
        auto& ratio = currentRatio[static_cast<size_t> (t)];
        const double target = taps[static_cast<size_t> (t)].ratio;
        if (tapAudible (t))
        {
            const double next = ratio + (target - ratio) * timeCoefficient;
            // When the step is too small to change the double, the ratio snaps to its target.
            // fastPathApplies compares exactly and would stay false without this.
            ratio = next == ratio ? target : next;
        }
        else
        {
            // A silent tap can jump, as nobody hears it, and so fades in later at the right time.
            ratio = target;
        }

        for (auto& ramp : ramps[static_cast<size_t> (t)])
        {
            if (ramp.countdown > 0)
            {
                --ramp.countdown;
                // Linear glide that ends on the exact target rather than a rounded one. With a
                // rampLength of 960 and 720 steps left, the gain is a quarter of the way.
                ramp.current = ramp.countdown == 0
                                   ? ramp.target
                                   : ramp.start + (ramp.target - ramp.start) * static_cast<float> (rampLength - ramp.countdown) / static_cast<float> (rampLength);
            }
            if (std::fabs (ramp.current) < FLT_MIN)
                ramp.current = 0.0f;
        }
    }
}

// Linear interpolation at a fractional delay. writeIndex is the slot about to be written, so a
// delay of 1 is the newest stored sample. With writeIndex 100 and delay 5.25, p is 94.75 and the
// result is a quarter of slot 94 plus three quarters of slot 95.
float Delay::readMain (int channel, double delaySamples) const noexcept
{
    const auto& line = mainLines[static_cast<size_t> (channel)];
    double p = writeIndex - delaySamples;
    if (p < 0.0)
        p += mainLength;
    const int i = static_cast<int> (p);
    const float f = static_cast<float> (p - i);
    const int j = i + 1 == mainLength ? 0 : i + 1;
    return line[static_cast<size_t> (i)] * (1.0f - f) + line[static_cast<size_t> (j)] * f;
}

// Only one channel is delayed at a time: -10 ms at 48 kHz gives the first channel 480 samples and
// the second 0. In mono a positive offset therefore has no effect.
float Delay::offsetTarget (int channel) const noexcept
{
    if (channel == 0)
        return offset < 0.0f ? static_cast<float> (std::fabs (offset) * sampleRate / 1000.0) : 0.0f;
    return offset > 0.0f ? static_cast<float> (offset * sampleRate / 1000.0) : 0.0f;
}

// After this many zero writes in a row each slot of both ring buffers has been overwritten with 0.
long long Delay::emptyAfter() const noexcept
{
    return std::max (mainLength, offsetLength);
}

bool Delay::passesSilence (const float* const* channels, int numChannels, int numSamples) const noexcept
{
    // The cheap test comes first: with fewer zero writes, sound may remain in a line and the input
    // need not be scanned. The filter state must be 0 too, or it would still feed the loop. A NaN
    // input counts as sound.
    if (zeroWrites < emptyAfter())
        return false;
    for (int c = 0; c < numChannels; ++c)
    {
        if (highCutState[static_cast<size_t> (c)] != 0.0f)
            return false;
        for (int i = 0; i < numSamples; ++i)
            if (channels[c][i] != 0.0f)
                return false;
    }
    return true;
}

// Silence into lines that hold only zeros: every read, write and output would be 0, so only
// what moves with time moves (the same steps as the per-sample loop), and the output is 0.
void Delay::advanceSilently (float* const* channels, int numChannels, int numSamples, double target, int fadeTarget, bool fast,
                             const std::array<float, maxChannels>& offsetGoal) noexcept
{
    bool settled = smoothedDelay == target && fadePosition == fadeTarget && fast;
    for (int c = 0; c < numChannels; ++c)
        settled = settled && smoothedOffset[static_cast<size_t> (c)] == offsetGoal[static_cast<size_t> (c)];
    // Settled smoothers and taps would keep their values sample after sample.
    for (int i = 0; i < (settled ? 0 : numSamples); ++i)
    {
        // These updates must match runLoop step for step, or the delay would be elsewhere when
        // sound returns than if the full loop had run.
        const double next = smoothedDelay + (target - smoothedDelay) * timeCoefficient;
        smoothedDelay = next == smoothedDelay ? target : next;
        if (fadePosition != fadeTarget)
            fadePosition += fadePosition < fadeTarget ? 1 : -1;
        if (! fast)
            stepTaps();
        for (int c = 0; c < numChannels; ++c)
        {
            const auto ch = static_cast<size_t> (c);
            double& o = smoothedOffset[ch];
            const double nextOffset = o + (offsetGoal[ch] - o) * offsetCoefficient;
            o = nextOffset == o ? offsetGoal[ch] : nextOffset;
            if (std::fabs (o) < 1e-15)
                o = 0.0;
        }
    }
    // Widening to long long keeps the sum from overflowing int before the wrap.
    writeIndex = static_cast<int> ((writeIndex + static_cast<long long> (numSamples)) % mainLength);
    offsetWriteIndex = static_cast<int> ((offsetWriteIndex + static_cast<long long> (numSamples)) % offsetLength);
    zeroWrites = std::min (zeroWrites + static_cast<long long> (numSamples), emptyAfter());
    for (int c = 0; c < numChannels; ++c)
        std::fill (channels[c], channels[c] + numSamples, 0.0f);
}

void Delay::process (float* const* channels, int numChannels, int numSamples, bool enabled) noexcept
{
    // Bad or empty calls leave before any state is touched, so the buffers keep their content and
    // the glides do not advance.
    if (! prepared || numChannels < 0 || numSamples < 0 || numChannels > channelCount || numSamples == 0
        || (channels == nullptr && numChannels > 0))
        return;

    for (int c = numChannels; c < std::min (channelCount, maxChannels); ++c)
    {
        // A channel that was in use but is missing now loses its old echoes, so they cannot
        // reappear when it returns. Resetting active means the fills run once, not in each block.
        if (! active[static_cast<size_t> (c)])
            continue;
        std::fill (mainLines[static_cast<size_t> (c)].begin(), mainLines[static_cast<size_t> (c)].end(), 0.0f);
        std::fill (offsetLines[static_cast<size_t> (c)].begin(), offsetLines[static_cast<size_t> (c)].end(), 0.0f);
        highCutState[static_cast<size_t> (c)] = 0.0f;
        active[static_cast<size_t> (c)] = false;
        offsetStarted[static_cast<size_t> (c)] = false;
        linesInStep = false;
    }

    const double target = static_cast<float> (time * 0.001 * sampleRate);
    const int fadeTarget = enabled ? fadeLength : 0;
    sharedLast = false;
    // First block after prepare or clear: everything that glides starts on its target.
    if (! smoothersStarted)
    {
        smoothedDelay = target;
        for (int c = 0; c < maxChannels; ++c)
        {
            smoothedOffset[static_cast<size_t> (c)] = offsetTarget (c);
            offsetStarted[static_cast<size_t> (c)] = true;
        }
        fadePosition = restartFaded ? 0 : fadeTarget;
        restartFaded = false;
        for (int t = 0; t < tapCount; ++t)
            currentRatio[static_cast<size_t> (t)] = taps[static_cast<size_t> (t)].ratio;
        smoothersStarted = true;
    }
    // Set even for silent or channel-less blocks, because glides and positions have moved and the
    // next clear must do its full reset.
    linesClean = false;

    if (numChannels > 0)
    {
        const bool wantMono = numChannels == 1;
        // The first audio block sets the gains at once; a later change between mono and stereo
        // glides over 20 ms.
        if (! running)
        {
            mono = wantMono;
            retargetRamps (false);
            running = true;
        }
        else if (wantMono != mono)
        {
            mono = wantMono;
            retargetRamps (true);
        }
    }

    const double maxDelay = mainLength - 4.0;

    if (numChannels == 0)
    {
        // No audio: the same time passes for the glides, taps and fade.
        for (int i = 0; i < numSamples; ++i)
        {
            const double next = smoothedDelay + (target - smoothedDelay) * timeCoefficient;
            smoothedDelay = next == smoothedDelay ? target : next;
            stepTaps();
            if (fadePosition != fadeTarget)
                fadePosition += fadePosition < fadeTarget ? 1 : -1;
        }
        writeIndex = static_cast<int> ((writeIndex + static_cast<long long> (numSamples)) % mainLength);
        offsetWriteIndex = static_cast<int> ((offsetWriteIndex + static_cast<long long> (numSamples)) % offsetLength);
        reportedPeak.store (0.0f, std::memory_order_relaxed);
        // The lines were passed over, not written: only lines already empty are known so.
        if (zeroWrites < emptyAfter())
            zeroWrites = 0;
    }
    else
    {
        const bool fast = fastPathApplies (numChannels);
        std::array<float, maxChannels> offsetGoal {};
        for (int c = 0; c < numChannels; ++c)
        {
            offsetGoal[static_cast<size_t> (c)] = offsetTarget (c);
            // A channel that joins later starts at its offset target instead of gliding there from
            // an old value.
            if (! offsetStarted[static_cast<size_t> (c)])
            {
                smoothedOffset[static_cast<size_t> (c)] = offsetGoal[static_cast<size_t> (c)];
                offsetStarted[static_cast<size_t> (c)] = true;
            }
            active[static_cast<size_t> (c)] = true;
        }

        // Peak of the first channel's input. It has to be taken before the calls below, which
        // overwrite the samples in place.
        float peakValue = 0.0f;
        for (int i = 0; i < numSamples; ++i)
            if (std::isfinite (channels[0][i]))
                peakValue = std::max (peakValue, std::fabs (channels[0][i]));
        reportedPeak.store (peakValue, std::memory_order_relaxed);

        if (passesSilence (channels, numChannels, numSamples))
            advanceSilently (channels, numChannels, numSamples, target, fadeTarget, fast, offsetGoal);
        else
            runLoop (channels, numChannels, numSamples, target, fadeTarget, fast,
                     numChannels == 2 && channelsInStep (channels, numSamples, fast, offsetGoal), offsetGoal);
    }

    // A non-finite filter state would circulate in the feedback for good, so the delay restarts
    // empty. clear has already published the settings, hence the early return.
    if (! std::isfinite (highCutState[0]) || ! std::isfinite (highCutState[1]))
    {
        clear();
        return;
    }
    reportedTime.store (static_cast<float> (smoothedDelay / sampleRate * 1000.0), std::memory_order_relaxed);
    // Second channel minus first gives the sign setOffset uses: an offset of -10 ms is reported as
    // -10 once the glide is done.
    reportedOffset.store (static_cast<float> ((smoothedOffset[1] - smoothedOffset[0]) / sampleRate * 1000.0),
                          std::memory_order_relaxed);
    for (int t = 0; t < tapCount; ++t)
        reportedTapTimes[static_cast<size_t> (t)].store (
            static_cast<float> (std::clamp (currentRatio[static_cast<size_t> (t)] * smoothedDelay, 1.0, maxDelay) / sampleRate * 1000.0),
            std::memory_order_relaxed);
}

// Two channels whose second would repeat the first, sample for sample: the same input, the
// same lines, loop state and offset, and the one tap the fast path plays at unity on both.
bool Delay::channelsInStep (const float* const* channels, int numSamples, bool fast,
                            const std::array<float, maxChannels>& offsetGoal) const noexcept
{
    // Compares bits, not values, so copying the first channel gives exactly what the second would
    // have computed. fast covers the gains: both channels then play the same tap at 1.
    return fast && linesInStep && sharing && sameBits (highCutState[0], highCutState[1])
           && sameBits (smoothedOffset[0], smoothedOffset[1]) && sameBits (offsetGoal[0], offsetGoal[1])
           && std::memcmp (channels[0], channels[1], sizeof (float) * static_cast<size_t> (numSamples)) == 0;
}

// shared: the channels are in step (two of them); the first channel's loop runs and the
// second takes its writes, its output and its state.
void Delay::runLoop (float* const* channels, int numChannels, int numSamples, double target, int fadeTarget, bool fast,
                     bool shared, const std::array<float, maxChannels>& offsetGoal) noexcept
{
    const int looping = shared ? 1 : numChannels;
    sharedLast = shared;
    const double maxDelay = mainLength - 4.0;
    const float maxOffset = static_cast<float> (offsetLength - 4);
    int lastSound = -1; // the last sample that wrote anything but 0 into a line
    for (int i = 0; i < numSamples; ++i)
    {
        const double next = smoothedDelay + (target - smoothedDelay) * timeCoefficient;
        smoothedDelay = next == smoothedDelay ? target : next;
        const double delay = std::clamp (smoothedDelay, 1.0, maxDelay);

        if (fadePosition != fadeTarget)
            fadePosition += fadePosition < fadeTarget ? 1 : -1;
        // The fade scales only what enters the loop, not the echoes or the dry signal. Switching
        // off therefore lets the stored echoes ring out.
        const float fadeGain = fadePosition >= fadeLength ? 1.0f : static_cast<float> (fadePosition) * fadeReciprocal;

        if (! fast)
            stepTaps();

        for (int c = 0; c < looping; ++c)
        {
            const auto ch = static_cast<size_t> (c);
            const float input = channels[c][i];
            // Read before this sample's write, since the slot at writeIndex still holds the oldest
            // value.
            const float main = readMain (c, delay);

            float wet = main;
            if (! fast)
            {
                wet = 0.0f;
                for (int t = 0; t < tapCount; ++t)
                {
                    if (! tapAudible (t))
                        continue;
                    const double ratio = currentRatio[static_cast<size_t> (t)];
                    // A tap at ratio 1 reuses the main read. Shorter taps are heard only; the
                    // feedback below takes main, so they do not alter the repeats.
                    const float read = ratio >= 1.0 ? main : readMain (c, std::clamp (ratio * smoothedDelay, 1.0, maxDelay));
                    wet += flushTiny (read * ramps[static_cast<size_t> (t)][ch].current);
                }
            }

            // Non-finite input enters the loop as 0, which keeps it out of the lines and the
            // filter state.
            const float loopInput = (std::isfinite (input) ? input : 0.0f) * fadeGain;
            float& s = highCutState[ch];
            s = flushTiny (s + (main * feedbackAmount + loopInput - s) * highCutCoefficient);
            // The gain is about 1 for quiet signals (1.2 * 0.8333333) and the output is bounded
            // near 0.833, so full feedback cannot grow without limit. A state of 0.5 becomes about
            // 0.448.
            const float looped = static_cast<float> (saturate (1.2 * s) * 0.8333333);
            mainLines[ch][static_cast<size_t> (writeIndex)] = looped;
            // wet counts as well, because it goes into the offset line, which must also be empty
            // before silence can be skipped.
            if (looped != 0.0f || wet != 0.0f)
                lastSound = i;

            double& o = smoothedOffset[ch];
            const double nextOffset = o + (offsetGoal[ch] - o) * offsetCoefficient;
            o = nextOffset == o ? offsetGoal[ch] : nextOffset;
            if (std::fabs (o) < 1e-15)
                o = 0.0;

            auto& line = offsetLines[ch];
            // Written before the read below, so an offset of 0 returns this very sample.
            line[static_cast<size_t> (offsetWriteIndex)] = wet;
            double p = offsetWriteIndex - std::clamp (static_cast<float> (o), 0.0f, maxOffset);
            if (p < 0.0)
                p += offsetLength;
            // An offset gliding to 0 leaves a sliver that wrapping rounds up to the
            // line's length itself; that position is the line's start.
            if (p >= offsetLength)
                p -= offsetLength;
            const int a = static_cast<int> (p);
            const float f = static_cast<float> (p - a);
            const int b = a + 1 == offsetLength ? 0 : a + 1;
            const float delayed = line[static_cast<size_t> (a)] * (1.0f - f) + line[static_cast<size_t> (b)] * f;

            channels[c][i] = delayed * mixLevel + input;
        }
        if (shared)
        {
            // Keeps the second channel's lines identical, so it can continue on its own from any
            // later block.
            mainLines[1][static_cast<size_t> (writeIndex)] = mainLines[0][static_cast<size_t> (writeIndex)];
            offsetLines[1][static_cast<size_t> (offsetWriteIndex)] = offsetLines[0][static_cast<size_t> (offsetWriteIndex)];
            channels[1][i] = channels[0][i];
        }

        writeIndex = writeIndex + 1 == mainLength ? 0 : writeIndex + 1;
        offsetWriteIndex = offsetWriteIndex + 1 == offsetLength ? 0 : offsetWriteIndex + 1;
    }
    // A block of pure zeros extends the run; otherwise only the zeros after the last sound count.
    // In 64 samples with lastSound at 40, that is 23.
    zeroWrites = lastSound < 0 ? std::min (zeroWrites + static_cast<long long> (numSamples), emptyAfter())
                               : static_cast<long long> (numSamples - 1 - lastSound);
    if (shared)
    {
        highCutState[1] = highCutState[0];
        smoothedOffset[1] = smoothedOffset[0];
    }
    else
    {
        // The lines may have parted; they meet again only when cleared.
        linesInStep = false;
    }
}

void Delay::processMixed (float* const* channels, int numChannels, int numSamples, MixedWetPath& path,
                          StationMix& fade, bool present, bool on) noexcept
{
    // The callables are bound to this object's own process and clear, so whatever path.run calls
    // through them uses the same checks, lines and glides as a direct call.
    path.run ([this] (float* const* ch, int count, int n, bool enabled) { process (ch, count, n, enabled); },
              [this] { clear(); },
              prepared, channels, numChannels, numSamples, fade, present, on);
}
} // namespace tonewell::dsp
