/*
 * Decides once per block how two model slots share the output, and when a slot is loaded or
 * released. A position of 0 puts the full weight on slot 0, and 1 puts it on slot 1; the position
 * and the output gate each move by at most a quarter per call. decide asks for one load at a time,
 * and takeSwitch or loadFailed then reports how it ended. A slot is asked to change only once the
 * other one has the full weight.
 */
#include "devices/SlotScheduler.h"

#include <algorithm>

namespace vardo::rigplayer
{
namespace
{
double stepTowards (double from, double to)
{
    // A full swing takes four calls, whatever their length: 0, 0.25, 0.5, 0.75, 1. The last step
    // lands exactly on 0 or 1, which decide relies on when it compares the position with the ends.
    return std::clamp (from + std::clamp (to - from, -0.25, 0.25), 0.0, 1.0);
}
} // namespace

void SlotScheduler::reset() noexcept
{
    for (int s = 0; s < 2; ++s)
    {
        slotId[s] = 0;
        slotSamples[s] = slotWarmup[s] = slotIdle[s] = 0;
        slotLoading[s] = slotReleased[s] = false;
        requestedId[s] = failedId[s] = 0;
        lastWanted[s] = 0;
    }
    lastMix = 0.0f;
    position = 0.0;
    gate = 0.0;
}

bool SlotScheduler::running (int s) const noexcept
{
    return ! slotReleased[s] && ! slotLoading[s] && slotId[s] != 0;
}

bool SlotScheduler::playable (int s) const noexcept
{
    return running (s) && slotSamples[s] >= slotWarmup[s];
}

bool SlotScheduler::warming (int s) const noexcept
{
    return running (s) && slotSamples[s] < slotWarmup[s];
}

void SlotScheduler::takeBack (int s) noexcept
{
    // Id and warm-up length stay but the sample count restarts, so the stage has to warm up again
    // before it is playable.
    slotSamples[s] = slotIdle[s] = 0;
    slotLoading[s] = slotReleased[s] = false;
    requestedId[s] = failedId[s] = 0;
    slotWarmup[s] = std::max (0LL, slotWarmup[s]);
}

void SlotScheduler::takeSwitch (int s, unsigned long long model, long long warmup) noexcept
{
    slotId[s] = model;
    slotWarmup[s] = std::max (0LL, warmup);
    slotSamples[s] = slotIdle[s] = 0;
    slotLoading[s] = slotReleased[s] = false;
    requestedId[s] = failedId[s] = 0;
}

void SlotScheduler::loadFailed (int s) noexcept
{
    // Without this mark decide could ask for the same id again on its next call.
    failedId[s] = requestedId[s];
    requestedId[s] = 0;
    slotLoading[s] = false;
}

double SlotScheduler::targetPosition (const unsigned long long wanted[2], float mix, const bool play[2]) const noexcept
{
    const bool play0 = play[0];
    const bool play1 = play[1];
    if (! play0 && ! play1)
        return position;
    if (! play1)
        return 0.0;
    if (! play0)
        return 1.0;
    const bool holds0 = slotId[0] == wanted[0];
    const bool holds1 = slotId[1] == wanted[1];
    if (holds0 && holds1)
        return std::clamp ((double) mix, 0.0, 1.0);
    if (holds0)
        return 0.0;
    if (holds1)
        return 1.0;
    // Neither slot holds its wanted model: go to the nearer end, so that the other slot falls
    // silent and can be loaded.
    return position <= 0.5 ? 0.0 : 1.0;
}

SlotScheduler::Decision SlotScheduler::decide (unsigned long long wanted0, unsigned long long wanted1, float mix,
                                               int n) noexcept
{
    const unsigned long long wanted[2] = { wanted0, wanted1 };
    Decision d;
    d.oldPosition = position;
    d.oldGate = gate;

    const bool changed = wanted0 != lastWanted[0] || wanted1 != lastWanted[1] || mix != lastMix;
    if (changed)
    {
        for (int s = 0; s < 2; ++s)
        {
            if (slotReleased[s])
                takeBack (s);
            if (wanted[s] != lastWanted[s])
                failedId[s] = 0;
            lastWanted[s] = wanted[s];
        }
        lastMix = mix;
    }

    // Taken before the counts grow: a slot that completes its warm-up in this block plays from the
    // next one.
    const bool play[2] = { playable (0), playable (1) };
    for (int s = 0; s < 2; ++s)
        if (running (s))
            slotSamples[s] += n;

    const double f = position;
    const double next = stepTowards (f, targetPosition (wanted, mix, play));
    // An unplayable slot mutes if it has weight at either end of the block. With only slot 1
    // unplayable, a move from 0.25 to 0 still mutes; the next call stays at 0 and starts to open
    // the gate.
    const bool muted = (! play[0] && std::max (1.0 - next, 1.0 - f) > 0.0) || (! play[1] && std::max (next, f) > 0.0);
    d.newGate = stepTowards (gate, muted ? 0.0 : 1.0);
    d.newPosition = next;

    if (! slotLoading[0] && ! slotLoading[1])
    {
        int slot = -1;
        if (wanted0 != 0 && slotId[0] != wanted0 && next >= 1.0 && wanted0 != failedId[0])
            slot = 0;
        else if (wanted1 != 0 && slotId[1] != wanted1 && next <= 0.0 && wanted1 != failedId[1])
            slot = 1;
        if (slot >= 0)
        {
            slotLoading[slot] = true;
            requestedId[slot] = wanted[slot];
            d.requestSlot = slot;
            d.requestId = wanted[slot];
        }
    }

    for (int s = 0; s < 2; ++s)
    {
        const bool silent = s == 0 ? (f >= 1.0 && next >= 1.0) : (f <= 0.0 && next <= 0.0);
        const bool settled = slotId[s] == wanted[s] || wanted[s] == 0 || wanted[s] == failedId[s];
        if (! changed && play[s] && silent && settled)
        {
            slotIdle[s] += n;
            // With a hold of 96000 and blocks of 512 samples, the 188th silent call in a row
            // releases the slot.
            if (holdSamples > 0 && slotIdle[s] >= holdSamples && ! slotReleased[s])
            {
                slotReleased[s] = true;
                d.releasedNow[s] = true;
            }
        }
        else
            slotIdle[s] = 0;
    }

    position = next;
    gate = d.newGate;
    return d;
}
} // namespace vardo::rigplayer
