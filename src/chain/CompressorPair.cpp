#include "chain/CompressorPair.h"

#include <algorithm>
#include <cstring>

namespace tonewell::dsp
{
namespace
{
bool sameSamples (const float* a, const float* b, int n) noexcept
{
    return std::memcmp (a, b, sizeof (float) * static_cast<size_t> (n)) == 0;
}
} // namespace

void CompressorPair::prepare (double sampleRate, int maxBlock, double startAmount)
{
    for (auto& unit : units)
    {
        unit.prepare (sampleRate, maxBlock);
        unit.presetAmount (startAmount);
        unit.graphFeed = nullptr;
    }
    secondInUse = false;
    inStep = true;
    lagging = false;
    untouched = true;
    presetStart = startAmount;
}

void CompressorPair::catchUp() noexcept
{
    if (! lagging)
        return;
    // Same-sized buffers on both sides: the copy reuses the second's own memory.
    auto* feed = units[0].graphFeed;
    units[1] = units[0];
    units[0].graphFeed = feed;
    units[1].graphFeed = nullptr;
    lagging = false;
}

void CompressorPair::process (float* const* channels, int count, int n, const Compressor::OnRamp& onRamp, int attackIndex,
                              int releaseIndex, double amount, double thresholdDb, double ratio, int character) noexcept
{
    if (channels == nullptr || count < 1 || n < 1)
        return;

    const bool stereo = count > 1;
    const bool joining = stereo && ! secondInUse;
    // A join presets the second to the amount; on top of the prepare's own preset with the
    // same amount, and before anything ran, that leaves it as it was.
    const bool stepping = inStep && (! joining || (untouched && amount == presetStart));
    const bool share = stereo && stepping && sameSamples (channels[0], channels[1], n);
    if (! share)
        catchUp();

    units[0].process (channels[0], n, onRamp, attackIndex, releaseIndex, amount, thresholdDb, ratio, character);
    if (share)
    {
        std::copy (channels[0], channels[0] + n, channels[1]);
        lagging = true;
    }
    else if (stereo)
    {
        if (joining)
            units[1].presetAmount (amount);
        units[1].process (channels[1], n, onRamp, attackIndex, releaseIndex, amount, thresholdDb, ratio, character);
    }

    inStep = share;
    untouched = false;
    secondInUse = stereo;
}
} // namespace tonewell::dsp
