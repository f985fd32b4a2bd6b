/*
 * Drives the convolver in place while the cabinet is heard and feeds it silence otherwise, steered
 * by idle, flushLeft and muteLeft. A sounding piece clears idle and flushLeft, so the next flush
 * starts a full-length run of silence, and later ones count it down until idle is set. muteLeft is
 * set when an output is not finite and counts down in process alone. prepare must come first,
 * since it sizes the work buffers that the silence is fed from.
 */
#include "chain/CabConvolver.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace tonewell::dsp
{
namespace
{
void zeroChannels (float* const* channels, int count, int n) noexcept
{
    for (int c = 0; c < count; ++c)
        std::fill (channels[c], channels[c] + n, 0.0f);
}

void zeroNonFinite (float* const* channels, int count, int n) noexcept
{
    for (int c = 0; c < count; ++c)
        for (int i = 0; i < n; ++i)
            if (! std::isfinite (channels[c][i]))
                channels[c][i] = 0.0f;
}

bool allFinite (const float* const* channels, int count, int n) noexcept
{
    for (int c = 0; c < count; ++c)
        for (int i = 0; i < n; ++i)
            if (! std::isfinite (channels[c][i]))
                return false;
    return true;
}
} // namespace

void CabConvolver::prepare (double sampleRate, int channelCount, int maxBlock)
{
    for (auto& buffer : work)
        buffer.assign (static_cast<size_t> (std::max (0, maxBlock)), 0.0f);
    rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    channels = std::clamp (channelCount, 1, 2);
    idle = true;
    flushLeft = 0;
    muteLeft = 0;
    irHandedOver.store (false);
}

bool CabConvolver::convolverUsable() const noexcept
{
    return engine.ready && engine.channelCount() == channels;
}

int CabConvolver::wakeFlushLength() const noexcept
{
    // Summed in 64 bits and capped, so a very long tail cannot overflow the int.
    const int64_t tail = std::min<int64_t> (engine.tailSamples(), INT_MAX);
    return static_cast<int> (std::min<int64_t> (workLength() + tail + 1, INT_MAX));
}

void CabConvolver::process (float* const* io, int channelCount, int n) noexcept
{
    flushLeft = 0;
    const int k = std::min (channelCount, channels);
    if (io == nullptr || k < 1 || n < 1)
        return;

    if (muteLeft < 1)
    {
        // A NaN or infinity let in here would spread through the convolver's history into later
        // output.
        zeroNonFinite (io, k, n);
        idle = false;

        // A two-channel convolver always gets two inputs; a missing second channel is
        // silence from the work buffer, whose output nobody hears.
        float* paths[2] = { io[0], k >= 2 ? io[1] : nullptr };
        bool inputsReady = true;
        if (channels >= 2 && k < 2)
        {
            inputsReady = workLength() >= n;
            if (inputsReady)
            {
                std::fill (work[1].begin(), work[1].begin() + n, 0.0f);
                paths[1] = work[1].data();
            }
        }

        if (inputsReady && convolverUsable())
        {
            engine.process (paths, paths, n);
            if (! allFinite (io, k, n))
            {
                const float seconds = irSeconds.load (std::memory_order_relaxed);
                // Covers the response plus one work buffer: 0.5 s at 48 kHz with 512-sample
                // buffers gives 24000 + 512 + 1 = 24513 samples. The countdown begins in this same
                // call, in the block below.
                muteLeft = static_cast<int> (std::lround (seconds * rate)) + workLength() + 1;
                zeroChannels (io, k, n);
            }
        }
        else
        {
            zeroChannels (io, k, n);
        }
    }

    if (muteLeft >= 1)
    {
        flushSilence (n);
        muteLeft -= n;
        zeroChannels (io, k, n);
    }
}

void CabConvolver::flush (int n) noexcept
{
    if (n <= 0)
        return;

    // Taking the flag clears it, so one handover wakes an idle cabinet once.
    const bool handedOver = irHandedOver.exchange (false);
    if (idle)
    {
        if (! handedOver)
            return;
        idle = false;
        flushLeft = wakeFlushLength();
    }

    // With no run under way, a new one of five seconds plus 4097 samples begins, 244097 at 48 kHz;
    // a handover during a run can lengthen it but not shorten it.
    if (flushLeft < 1)
        flushLeft = static_cast<int> (std::ceil (5.0 * rate)) + 4097;
    else if (handedOver)
        flushLeft = std::max (flushLeft, wakeFlushLength());

    flushSilence (n);
    const int before = flushLeft;
    flushLeft -= n;
    if (n >= before)
        idle = true;
}

void CabConvolver::flushSilence (int n) noexcept
{
    if (n <= 0 || workLength() < n)
        return;
    // The convolver writes its output over these buffers, so they are zeroed again before each
    // run.
    for (auto& buffer : work)
        std::fill (buffer.begin(), buffer.begin() + n, 0.0f);
    if (! convolverUsable())
        return;

    float* paths[2] = { work[0].data(), work[1].data() };
    engine.process (paths, paths, n);
}
} // namespace tonewell::dsp
