/*
 * Plays each block through the loose capture device or the rig player and crossfades when the
 * choice changes. process() first lets decide() settle which side is heard, then compares that
 * with playerWeight: the two disagreeing means a fade is under way and both sides run, otherwise
 * the unheard side runs only on a copy, if at all. Settings from other threads arrive through
 * atomics, while playerWeight and the copies belong to the audio side. prepare() must have sized
 * the copies, since a block that does not fit them switches without a fade.
 */
#include "processor/RigAmpDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tonewell::dsp
{
namespace
{
void scale (float* const* buffers, int count, int n, float gain) noexcept
{
    if (gain == 1.0f)
        return;
    for (int ch = 0; ch < count; ++ch)
        for (int k = 0; k < n; ++k)
            buffers[ch][k] *= gain;
}
} // namespace

RigAmpDevice::RigAmpDevice (CapturedAmpDevice& looseToUse, core::CapturedBlock& blockToUse,
                            PassThroughDevice& standInToUse) noexcept
    : loose (looseToUse), player (blockToUse.player), standIn (standInToUse)
{
}

void RigAmpDevice::setLooseGains (float before, float after) noexcept
{
    // A gain that is infinite or NaN becomes 1, since it would otherwise spoil every sample of the
    // loose side.
    looseBefore.store (std::isfinite (before) ? before : 1.0f, std::memory_order_relaxed);
    looseAfter.store (std::isfinite (after) ? after : 1.0f, std::memory_order_relaxed);
}

int RigAmpDevice::latencySamples() const noexcept
{
    if (! usesPlayer())
        return loose.captureLatency() + standIn.latencySamples();
    // The player lines its clean path up with the slower of its two stages.
    const int stages = std::max (player.stageA.load()->latencySamples(), player.stageB.load()->latencySamples());
    return std::max (0, stages) + standIn.latencySamples();
}

void RigAmpDevice::prepare (double sampleRate, int channelCount, int maxBlock)
{
    // Negative sizes become 0 here, because the cast to size_t would turn them into huge ones.
    const auto channels = static_cast<size_t> (std::max (0, channelCount));
    const auto length = static_cast<size_t> (std::max (0, maxBlock));
    copies.assign (channels, std::vector<float> (length));
    spares.assign (channels, std::vector<float> (length));
    // The pointers lead into the vectors' storage, which assign may have moved, so they are
    // rebuilt after it.
    copyPointers.clear();
    sparePointers.clear();
    for (size_t ch = 0; ch < channels; ++ch)
    {
        copyPointers.push_back (copies[ch].data());
        sparePointers.push_back (spares[ch].data());
    }
    prepared = maxBlock;

    const double rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    // At 48000 Hz the fade is 0.015 * 48000 = 720 samples, a step of 1/720. The floor of 1 keeps
    // the division valid at very low rates.
    fadeStep = 1.0f / static_cast<float> (std::max (1L, std::lround (fadeSeconds * rate)));
    playerWeight = usesPlayer() ? 1.0f : 0.0f;

}

bool RigAmpDevice::playerSounds() const noexcept
{
    // Its gate fully open on a model: a fresh model has warmed up and faded in.
    const auto& slots = player.slots;
    return slots.gate >= 1.0 && (slots.slotId[0] != 0 || slots.slotId[1] != 0);
}

// Once the player is heard, a closing gate alone does not switch back; only a reset request or
// another mode does.
void RigAmpDevice::decide() noexcept
{
    const auto wanted = mode.load (std::memory_order_acquire);
    bool heard = playerHeard.load (std::memory_order_relaxed);
    if (heard && player.resetRequest.load())
    {
        // The player is being emptied for another pack: what it played is gone, so the
        // loose device (holding a copy of it) takes over at once.
        heard = false;
        // With the weight already at 0, process() sees no fade and mixes in nothing from the
        // emptied player.
        playerWeight = 0.0f;
    }
    else if (! heard && wanted == Mode::player && playerSounds())
        heard = true;
    else if (heard && wanted != Mode::player)
        heard = false;
    playerHeard.store (heard, std::memory_order_release);
}

void RigAmpDevice::runPlayer (float* const* buffers, int count, int n) noexcept
{
    player.process (buffers, count, n);
}

void RigAmpDevice::runLoose (float* const* buffers, int count, int n) noexcept
{
    scale (buffers, count, n, looseBefore.load (std::memory_order_relaxed));
    loose.processCapture (buffers, count, n);
    scale (buffers, count, n, looseAfter.load (std::memory_order_relaxed));
}

// Has no bounds check: the caller's `fits` test ensures enough channels and samples.
void RigAmpDevice::copyInto (std::vector<float*>& into, const float* const* from, int count, int n) noexcept
{
    for (int ch = 0; ch < count; ++ch)
        std::memcpy (into[static_cast<size_t> (ch)], from[ch], sizeof (float) * static_cast<size_t> (n));
}

void RigAmpDevice::mix (float* const* channels, int count, int n) noexcept
{
    // channels hold the loose output, the copies the player's.
    const float target = usesPlayer() ? 1.0f : 0.0f;
    // Starts from the current weight, so a fade reversed halfway turns round without a jump.
    const float step = target > playerWeight ? fadeStep : -fadeStep;
    float weight = playerWeight;
    for (int k = 0; k < n; ++k)
    {
        // Stops exactly on the target, which process() relies on when it tests for equality to end
        // the fade.
        weight = step > 0.0f ? std::min (target, weight + step) : std::max (target, weight + step);
        for (int ch = 0; ch < count; ++ch)
        {
            const float fromPlayer = copyPointers[static_cast<size_t> (ch)][k];
            // With weight 0.25, loose 0.4 and player 0.8 the result is 0.4 + 0.25 * 0.4 = 0.5.
            channels[ch][k] += weight * (fromPlayer - channels[ch][k]);
        }
    }
    playerWeight = weight;
}

void RigAmpDevice::process (float* const* channels, int channelCount, int n) noexcept
{
    decide();
    const bool heard = usesPlayer();
    const bool fading = playerWeight != (heard ? 1.0f : 0.0f);
    const bool fits = n >= 1 && n <= prepared && channelCount <= static_cast<int> (copies.size());
    const bool playerAside = mode.load (std::memory_order_acquire) != Mode::loose;

    if (! fits)
    {
        // Larger than prepared (never in a well-behaved host): no copies, so only the
        // side that is heard runs.
        heard ? runPlayer (channels, channelCount, n) : runLoose (channels, channelCount, n);
        playerWeight = heard ? 1.0f : 0.0f;
    }
    else if (fading)
    {
        // The input is copied before runLoose overwrites it in place, so both sides get the same
        // samples.
        copyInto (copyPointers, channels, channelCount, n);
        runPlayer (copyPointers.data(), channelCount, n);
        runLoose (channels, channelCount, n);
        mix (channels, channelCount, n);
    }
    else if (heard)
    {
        if (looseSettling.load (std::memory_order_acquire))
        {
            // This output is thrown away; the run only moves the loose device's warm-up along.
            copyInto (sparePointers, channels, channelCount, n);
            runLoose (sparePointers.data(), channelCount, n);
        }
        runPlayer (channels, channelCount, n);
    }
    else
    {
        // Also true in Mode::player before the switch: the player has to keep running for its gate
        // to open, which decide() waits for.
        if (playerAside)
        {
            copyInto (copyPointers, channels, channelCount, n);
            runPlayer (copyPointers.data(), channelCount, n);
        }
        runLoose (channels, channelCount, n);
    }
    // Runs after every branch, which is why latencySamples() adds its latency in both cases.
    standIn.process (channels, channelCount, n);
}
} // namespace tonewell::dsp
