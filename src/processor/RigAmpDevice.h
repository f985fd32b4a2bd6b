#pragma once

#include "chain/AmpDevice.h"
#include "chain/PassThroughDevice.h"
#include "devices/RigPlayer.h"

#include <atomic>
#include <vector>

namespace tonewell::dsp
{
// The amp stage's device: the rig player of the selected device pack once it holds a
// model of that pack, otherwise the loose capture device. While the player waits for its
// first model it runs beside the loose capture on a copy of the input: it asks for its
// models as it plays, and it is warm on the same signal when it takes over. The
// stand-in's delay follows either, so the stage latency covers both.
class RigAmpDevice : public AmpDevice
{
public:
    RigAmpDevice (AmpDevice& looseToUse, vardo::rigplayer::RigPlayer& playerToUse,
                  PassThroughDevice& standInToUse) noexcept;

    enum class Mode
    {
        loose,       // the loose capture alone
        playerAside, // the loose capture plays; the player runs on a copy
        player       // the player plays
    };

    // Audio stopped: sizes the copy the waiting player runs on.
    void prepare (int channelCount, int maxBlock);
    // Message thread.
    void setMode (Mode newMode) noexcept { mode.store (newMode, std::memory_order_release); }
    bool usesPlayer() const noexcept { return mode.load (std::memory_order_acquire) == Mode::player; }

    int latencySamples() const noexcept override;
    void process (float* const* channels, int channelCount, int n) noexcept override;

private:
    AmpDevice& loose;
    vardo::rigplayer::RigPlayer& player;
    PassThroughDevice& standIn;
    std::atomic<Mode> mode { Mode::loose };
    std::vector<std::vector<float>> copies;
    std::vector<float*> copyPointers;
    int copyLength = 0;

    void runPlayerAside (const float* const* channels, int channelCount, int n) noexcept;
};
} // namespace tonewell::dsp
