#pragma once

#include "chain/AmpDevice.h"
#include "chain/PassThroughDevice.h"
#include "devices/RigPlayer.h"

#include <atomic>

namespace tonewell::dsp
{
// The amp stage's device: the rig player of the selected device pack once it holds a
// model of that pack, otherwise the loose capture device. The stand-in's delay follows
// the player as it follows the loose capture, so the stage latency covers either.
class RigAmpDevice : public AmpDevice
{
public:
    RigAmpDevice (AmpDevice& looseToUse, vardo::rigplayer::RigPlayer& playerToUse,
                  PassThroughDevice& standInToUse) noexcept;

    // Message thread: whether the player plays (true) or the loose capture (false).
    void usePlayer (bool shouldUsePlayer) noexcept { playerOn.store (shouldUsePlayer, std::memory_order_release); }
    bool usesPlayer() const noexcept { return playerOn.load (std::memory_order_acquire); }

    int latencySamples() const noexcept override;
    void process (float* const* channels, int channelCount, int n) noexcept override;

private:
    AmpDevice& loose;
    vardo::rigplayer::RigPlayer& player;
    PassThroughDevice& standIn;
    std::atomic<bool> playerOn { false };
};
} // namespace tonewell::dsp
