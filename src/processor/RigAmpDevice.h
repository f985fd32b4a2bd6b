#pragma once

#include "chain/AmpDevice.h"
#include "chain/PassThroughDevice.h"
#include "devices/CapturedBlock.h"
#include "processor/CapturedAmpDevice.h"

#include <atomic>
#include <vector>

namespace tonewell::dsp
{
// The amp stage's device: the captured-device block's rig player, or the loose capture
// device (a capture loaded by hand, or the copy of the player's last model that carries
// the sound while the player loads another pack).
//
// A change of device never jumps: while the player waits for the first model of a new
// pack it runs on a copy of the input and the loose device goes on; once the player
// sounds at full level the stage crossfades to it, and back the same way when a capture
// is loaded by hand. The fades are equal-gain and last 15 ms like the chain's station
// fades: both sides play the same input through similar devices, so their sum keeps the
// level, and 15 ms is too short to hear as a dip yet long enough not to click.
class RigAmpDevice : public AmpDevice
{
public:
    RigAmpDevice (CapturedAmpDevice& looseToUse, core::CapturedBlock& blockToUse, PassThroughDevice& standInToUse) noexcept;

    enum class Mode
    {
        loose,       // the loose capture plays
        playerAside, // the loose capture plays; the player runs on a copy until its first model is in
        player       // the player takes over as soon as it sounds
    };

    static constexpr double fadeSeconds = 0.015;

    // Audio stopped: sizes the copies and snaps any fade.
    void prepare (double sampleRate, int channelCount, int maxBlock);

    // Message thread.
    void setMode (Mode newMode) noexcept { mode.store (newMode, std::memory_order_release); }
    Mode requestedMode() const noexcept { return mode.load (std::memory_order_acquire); }
    // Gains around the loose capture, so a copy of the player's model plays at the
    // player's level (1 and 1 for a capture loaded by hand).
    void setLooseGains (float before, float after) noexcept;
    // While the loose capture warms a new model up it also runs when it is not heard.
    void setLooseSettling (bool settling) noexcept { looseSettling.store (settling, std::memory_order_release); }

    // Any thread: the player is what the stage plays (or fades to).
    bool usesPlayer() const noexcept { return playerHeard.load (std::memory_order_acquire); }

    int latencySamples() const noexcept override;
    void process (float* const* channels, int channelCount, int n) noexcept override;

private:
    CapturedAmpDevice& loose;
    vardo::rigplayer::RigPlayer& player;
    PassThroughDevice& standIn;
    std::atomic<Mode> mode { Mode::loose };
    std::atomic<bool> playerHeard { false };
    std::atomic<bool> looseSettling { false };
    std::atomic<float> looseBefore { 1.0f };
    std::atomic<float> looseAfter { 1.0f };

    // Audio thread.
    float playerWeight = 0.0f;
    float fadeStep = 1.0f;
    int prepared = 0;
    std::vector<std::vector<float>> copies;
    std::vector<float*> copyPointers;
    std::vector<std::vector<float>> spares;
    std::vector<float*> sparePointers;

    bool playerSounds() const noexcept;
    void decide() noexcept;
    void runPlayer (float* const* buffers, int count, int n) noexcept;
    void runLoose (float* const* buffers, int count, int n) noexcept;
    void copyInto (std::vector<float*>& into, const float* const* from, int count, int n) noexcept;
    void mix (float* const* channels, int count, int n) noexcept;
};
} // namespace tonewell::dsp
