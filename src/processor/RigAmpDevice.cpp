#include "processor/RigAmpDevice.h"

#include <algorithm>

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

void RigAmpDevice::process (float* const* channels, int channelCount, int n) noexcept
{
    if (! usesPlayer())
    {
        loose.process (channels, channelCount, n);
        return;
    }
    player.process (channels, channelCount, n);
    standIn.process (channels, channelCount, n);
}
} // namespace tonewell::dsp
