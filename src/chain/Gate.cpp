/*
 * Follows the level of an input signal and turns it into one gain per sample, which is later
 * multiplied onto the channels. Settings arrive through a sequence-counted mailbox and are picked
 * up at the start of a piece, where configure turns them into per-sample steps. For each sample,
 * detect reduces the input to one value and step moves the level, the open state, the gain and the
 * enable fade. process must fill the gain buffer before applyGains can use it, while advanceIdle
 * runs the same state over silence without writing gains.
 */
#include "chain/Gate.h"

#include "chain/FilterMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace tonewell::dsp
{
namespace
{
constexpr double pi = 3.141592653589793;
constexpr double log2Of10 = 3.321928094887362;
constexpr float largestBelowOne = 0.99999994f;
constexpr float flushLimit = 1.0e-15f;

double decibelsToGain (double db) noexcept
{
    return cmath::exp2 (db * 0.05 * log2Of10);
}

// exp(-1 / (t x rate)) as a float; 0 (instant) for an invalid time or rate.
float timeCoefficient (double ms, double sampleRate) noexcept
{
    const double t = ms * 0.001;
    // Written as a negated condition so that NaN fails it too. A valid 1 ms at 48 kHz gives
    // e^(-1/48), about 0.979.
    if (! (t > 0.0 && std::isfinite (t) && sampleRate > 0.0 && std::isfinite (sampleRate)))
        return 0.0f;
    float d = static_cast<float> (cmath::onePoleCoefficient (t, sampleRate));
    if (d < 1.0e-15f)
        d = 0.0f;
    // A coefficient of 1 would freeze the level for good, so very long times stop just below it.
    if (d >= 1.0f)
        d = largestBelowOne;
    return d;
}

int roundedSamples (double samples) noexcept
{
    if (! (samples > 0.0))
        return 0;
    // The cap keeps the conversion to int in range for huge hold times.
    const double limit = static_cast<double> (std::numeric_limits<int>::max() / 2);
    return static_cast<int> (std::min (samples + 0.5, limit));
}

float flushed (float v) noexcept
{
    return std::abs (v) < flushLimit ? 0.0f : v;
}
} // namespace

float Gate::closeMsForDecay (float decayChoice) noexcept
{
    const float index = std::isfinite (decayChoice) ? std::clamp (std::nearbyint (decayChoice), 0.0f, 1.0f) : 0.0f;
    return index >= 1.0f ? closeMsMetal : closeMsNormal;
}

// Recomputes the per-sample values from the settings and the current rate. The level restarts at
// 0, but the open state, hold counter and current gain stay, so the gain moves on from where it
// was instead of jumping.
void Gate::configure (const Settings& s) noexcept
{
    live = s;
    const double r = rate;
    configuredRate = r;
    level = 0.0f;
    mode = 0;
    attackTimeMs = live.attackMs;
    releaseTimeMs = live.releaseMs;
    attackCoefficient = timeCoefficient (attackTimeMs, r);
    releaseCoefficient = timeCoefficient (releaseTimeMs, r);
    holdLength = roundedSamples (static_cast<double> (live.holdMs) * 0.001 * r);
    dcCoefficient = static_cast<float> (cmath::exp2 (-cmath::log2e * 2.0 * pi * std::max (static_cast<double> (live.dcCutHz), 0.0) / r));

    const double g = decibelsToGain (live.floorDb);
    floorLevel = static_cast<float> (g);
    const double openSamples = r * live.openMs * 0.001;
    const double closeSamples = r * live.closeMs * 0.001;
    // Opening is a straight line from the floor to 1 over openMs. A time of one sample or less
    // covers the whole distance in one step.
    openIncrement = static_cast<float> ((1.0 - g) / (openSamples > 1.0 ? openSamples : 1.0));
    // Closing multiplies by the same factor each sample, a steady fall in dB: g^(1/closeSamples).
    // With a -60 dB floor and 4800 samples the factor is about 0.99856, which reaches 0.001 after
    // 4800 steps.
    closeMultiplier = static_cast<float> (closeSamples > 1.0 ? cmath::exp2 (cmath::log2 (g) / closeSamples) : g);
    fadeIncrement = static_cast<float> (1.0 / std::max (r * live.fadeMs * 0.001, 1.0));
}

// Publishes settings without a lock: the count is odd while the words are being written and even
// once they are complete. One writer at a time is assumed, since the count is read and stored in
// separate steps. Settings must be plain data that can be copied as words.
void Gate::requestConfigure (const Settings& s) noexcept
{
    std::uint32_t words[settingsWords];
    std::memcpy (words, &s, sizeof (words));

    const std::uint32_t sequence = requestSequence.load (std::memory_order_relaxed);
    requestSequence.store (sequence + 1, std::memory_order_relaxed);
    // Keeps the new words from being seen without the odd count, so a reader that overlaps the
    // write notices it.
    std::atomic_thread_fence (std::memory_order_release);
    for (int i = 0; i < settingsWords; ++i)
        requestWords[static_cast<size_t> (i)].store (words[i], std::memory_order_relaxed);
    requestSequence.store (sequence + 2, std::memory_order_release);
}

void Gate::takeRequestedSettings() noexcept
{
    const std::uint32_t sequence = requestSequence.load (std::memory_order_acquire);
    if (sequence == takenSequence || (sequence & 1u) != 0)
        return;

    std::uint32_t words[settingsWords];
    for (int i = 0; i < settingsWords; ++i)
        words[i] = requestWords[static_cast<size_t> (i)].load (std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_acquire);
    // An unchanged count proves that the copied words belong together. On a mismatch takenSequence
    // is left alone, so a later call tries again rather than waiting here.
    if (requestSequence.load (std::memory_order_relaxed) != sequence)
        return; // written meanwhile: take it whole at the next piece

    Settings s;
    std::memcpy (&s, words, sizeof (words));
    takenSequence = sequence;
    configure (s);
}

bool Gate::prepare (double sampleRate, int hostChannels, int maxBlock, bool enabled)
{
    prepared = false;
    if (hostChannels >= 1 && hostChannels <= maxHostChannels)
    {
        // NaN also fails this comparison and gets 48 kHz.
        rate = sampleRate > 1000.0 ? sampleRate : 48000.0;
        channelCapacity = hostChannels;
        gainBuffer.assign (static_cast<size_t> (std::max (1, maxBlock)), 1.0f);
        takeRequestedSettings();
        // Needed even when no request was waiting, because the per-sample values depend on the
        // rate just set.
        configure (live);
        channels = 0;
        std::fill (std::begin (lastIn), std::end (lastIn), 0.0f);
        std::fill (std::begin (lastOut), std::end (lastOut), 0.0f);
        currentGain = gainAtEnd = floorLevel;
        open = false;
        holdCounter = 0;
        ready = 0;
        prepared = true;
    }
    // Set directly, so the first piece starts without a fade; this happens even when the channel
    // count was refused.
    fadeMix = enabled ? 1.0f : 0.0f;
    outputAtEnd = (gainAtEnd - 1.0f) * fadeMix + 1.0f;
    return prepared;
}

Gate::Thresholds Gate::thresholdsFor (float thresholdDb) const noexcept
{
    const double db = std::isfinite (thresholdDb) ? thresholdDb : -50.0;
    // The close threshold lies hysteresisDb under the open one, so a level hovering near one
    // threshold does not toggle the gate. At -50 dB with 6 dB of hysteresis they are about 0.00316
    // and 0.00158.
    return { static_cast<float> (decibelsToGain (db)), static_cast<float> (decibelsToGain (db - live.hysteresisDb)) };
}

float Gate::detect (const float* const* input, int i) noexcept
{
    float y[maxDetectorChannels] {};
    for (int c = 0; c < channels; ++c)
    {
        float x = input[c][i];
        if (! std::isfinite (x))
            x = 0.0f;
        x = std::clamp (x, -live.clipLevel, live.clipLevel);
        // A one-pole DC blocker: a constant input makes the difference zero and the remembered
        // output decays. Non-finite samples were zeroed first, since one of them would otherwise
        // stay in this memory.
        float out = dcCoefficient * lastOut[c] + (x - lastIn[c]);
        if (! std::isfinite (out))
            out = 0.0f;
        lastIn[c] = flushed (x);
        lastOut[c] = flushed (out);
        y[c] = out;
    }
    if (channels < 2)
        return std::abs (y[0]);
    // For outputs of 0.3 and 0.4 the RMS path gives 0.354 and the peak path below gives 0.4.
    if (live.stereoRms != 0)
        return std::sqrt ((y[0] * y[0] + y[1] * y[1]) * 0.5f);
    return std::max (std::abs (y[0]), std::abs (y[1]));
}

void Gate::step (float e, bool enabled, const Thresholds& t) noexcept
{
    // The coefficient is the share of the old distance that remains, so 0 follows the input at
    // once.
    level = e + (level - e) * (e > level ? attackCoefficient : releaseCoefficient);
    const float compared = mode == 1 ? std::sqrt (level) : level;

    float target = floorLevel;
    if (open)
    {
        if (compared < t.close)
        {
            // With holdLength 3 the first two samples below the close threshold keep the gate open
            // and the third closes it. A level back at or above that threshold refills the
            // counter.
            const bool holding = holdCounter > 1;
            --holdCounter;
            if (holding)
                target = 1.0f;
            else
                open = false;
        }
        else
        {
            holdCounter = holdLength;
            target = 1.0f;
        }
    }
    else if (compared > t.open)
    {
        open = true;
        holdCounter = holdLength;
        target = 1.0f;
    }

    // Both directions stop exactly at the target, so the gain neither overshoots 1 nor falls below
    // the floor.
    if (currentGain < target)
        currentGain = std::min (target, currentGain + openIncrement);
    else if (currentGain > target)
        currentGain = std::max (target, currentGain * closeMultiplier);

    const float fadeTarget = enabled ? 1.0f : 0.0f;
    fadeMix += std::clamp (fadeTarget - fadeMix, -fadeIncrement, fadeIncrement);
}

bool Gate::process (const float* const* input, int channelCount, int n, bool enabled, float thresholdDb) noexcept
{
    takeRequestedSettings();
    const int width = input != nullptr ? std::max (0, channelCount) : 0;
    if (! prepared || width > channelCapacity || n < 1 || n > static_cast<int> (gainBuffer.size()))
        return false;

    const int used = std::min (width, maxDetectorChannels);
    // Clears the filter memory of channels that dropped out, so that they start from zero if they
    // return.
    for (int c = used; c < channels; ++c)
        lastIn[c] = lastOut[c] = 0.0f;
    channels = used;
    ready = 0;

    // Without input the call still succeeds, but ready stays 0 and applyGains then returns false.
    if (used == 0)
    {
        advanceIdle (n, enabled, thresholdDb);
        return true;
    }

    const Thresholds t = thresholdsFor (thresholdDb);
    float* out = gainBuffer.data();
    for (int i = 0; i < n; ++i)
    {
        step (detect (input, i), enabled, t);
        // The fade blends between unity and the gate's gain: at fadeMix 0 the result is 1, and a
        // gain of 0.1 at fadeMix 0.5 gives 0.55.
        out[i] = (currentGain - 1.0f) * fadeMix + 1.0f;
    }

    if (! std::isfinite (level) || std::abs (level) < flushLimit)
        level = 0.0f;
    gainAtEnd = currentGain;
    outputAtEnd = out[n - 1];
    ready = n;
    return true;
}

void Gate::advanceIdle (int n, bool enabled, float thresholdDb) noexcept
{
    takeRequestedSettings();
    ready = 0;
    const Thresholds t = thresholdsFor (thresholdDb);

    for (int i = 0; i < n; ++i)
    {
        const float levelBefore = level;
        const float gainBefore = currentGain;
        const int holdBefore = holdCounter;
        const float fadeBefore = fadeMix;
        const bool openBefore = open;

        step (0.0f, enabled, t);

        // From a step that changes nothing on, silence changes nothing either.
        const bool unchanged = level == levelBefore && currentGain == gainBefore && holdCounter == holdBefore
                               && fadeMix == fadeBefore && open == openBefore;
        if (unchanged || (! std::isfinite (levelBefore) && ! std::isfinite (level)))
            break;
    }

    const float limit = mode == 1 ? 1.0e-30f : flushLimit;
    if (! std::isfinite (level) || std::abs (level) < limit)
        level = 0.0f;
    gainAtEnd = currentGain;
    outputAtEnd = (currentGain - 1.0f) * fadeMix + 1.0f;
}

bool Gate::applyGains (float* const* channelData, int channelCount, int n) const noexcept
{
    // Requiring ready >= n keeps samples beyond the last computed gain from being scaled by old
    // buffer contents. Channels past the detector's limit get the same gains.
    if (! prepared || channelData == nullptr || channelCount < 1 || channelCount > channelCapacity || n < 1 || ready < n)
        return false;
    const float* g = gainBuffer.data();
    for (int c = 0; c < channelCount; ++c)
    {
        float* data = channelData[c];
        for (int i = 0; i < n; ++i)
            data[i] *= g[i];
    }
    return true;
}
} // namespace tonewell::dsp
