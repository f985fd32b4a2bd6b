#include "processor/RigAmpDevice.h"

#include <algorithm>
#include <cstring>

namespace tonewell::dsp
{
RigAmpDevice::RigAmpDevice (AmpDevice& looseToUse, vardo::rigplayer::RigPlayer& playerToUse,
                            PassThroughDevice& standInToUse) noexcept
    : loose (looseToUse), player (playerToUse), standIn (standInToUse)
{
}

int RigAmpDevice::latencySamples() const noexcept
{
    if (! usesPlayer())
        return loose.latencySamples();
    // The player lines its clean path up with the slower of its two stages.
    const int stages = std::max (player.stageA.load()->latencySamples(), player.stageB.load()->latencySamples());
    return std::max (0, stages) + standIn.latencySamples();
}

void RigAmpDevice::prepare (int channelCount, int maxBlock)
{
    copies.assign (static_cast<size_t> (std::max (0, channelCount)), std::vector<float> (static_cast<size_t> (std::max (0, maxBlock))));
    copyPointers.clear();
    for (auto& copy : copies)
        copyPointers.push_back (copy.data());
    copyLength = maxBlock;
}

void RigAmpDevice::runPlayerAside (const float* const* channels, int channelCount, int n) noexcept
{
    const int count = std::min (channelCount, static_cast<int> (copies.size()));
    if (count < 1 || n > copyLength || n < 1)
        return;
    for (int ch = 0; ch < count; ++ch)
        std::memcpy (copyPointers[static_cast<size_t> (ch)], channels[ch], sizeof (float) * static_cast<size_t> (n));
    player.process (copyPointers.data(), count, n);
}

void RigAmpDevice::process (float* const* channels, int channelCount, int n) noexcept
{
    const auto now = mode.load (std::memory_order_acquire);
    if (now != Mode::player)
    {
        if (now == Mode::playerAside)
            runPlayerAside (channels, channelCount, n);
        loose.process (channels, channelCount, n);
        return;
    }
    player.process (channels, channelCount, n);
    standIn.process (channels, channelCount, n);
}
} // namespace tonewell::dsp
