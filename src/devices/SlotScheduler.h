#pragma once

#include <cstdint>

namespace vardo::rigplayer
{
// The audio path's bookkeeping of the two model stages: which model each slot holds, how
// long it has run, when it may carry weight, when to ask for a load and when to release a
// slot that stayed silent. Moves the output weight and the output gate once per piece.
class SlotScheduler
{
public:
    struct Decision
    {
        double oldPosition = 0.0;
        double newPosition = 0.0;
        double oldGate = 0.0;
        double newGate = 0.0;
        int requestSlot = -1; // slot a load is asked for, -1 none
        unsigned long long requestId = 0;
        bool releasedNow[2] = { false, false };
    };

    // Empty slots, weight on slot 0, gate closed.
    void reset() noexcept;
    Decision decide (unsigned long long wanted0, unsigned long long wanted1, float mix, int n) noexcept;
    // A stage now holds `model` and must run `warmup` samples before it carries weight.
    void takeSwitch (int slot, unsigned long long model, long long warmup) noexcept;
    // The requested load for the slot ended without a model.
    void loadFailed (int slot) noexcept;

    bool playable (int slot) const noexcept;
    bool warming (int slot) const noexcept;

    unsigned long long slotId[2] = { 0, 0 };
    long long slotSamples[2] = { 0, 0 };
    long long slotWarmup[2] = { 0, 0 };
    bool slotLoading[2] = { false, false };
    bool slotReleased[2] = { false, false };
    long long slotIdle[2] = { 0, 0 };
    unsigned long long requestedId[2] = { 0, 0 };
    unsigned long long failedId[2] = { 0, 0 };
    unsigned long long lastWanted[2] = { 0, 0 };
    float lastMix = 0.0f;
    double position = 0.0;
    double gate = 0.0;
    long long holdSamples = 96000;

private:
    bool running (int slot) const noexcept;
    double targetPosition (const unsigned long long wanted[2], float mix, const bool play[2]) const noexcept;
    void takeBack (int slot) noexcept;
};
} // namespace vardo::rigplayer
