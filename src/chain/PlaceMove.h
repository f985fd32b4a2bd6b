#pragma once

#include "chain/StationMix.h"

namespace tonewell
{
// Moves an effect with memory (the phaser's all-passes, the delay's and the reverb's lines)
// between the front and the back of the cabinet. It holds what it heard at the old place:
// heard at the new one, what was made before the cabinet would leave without it (or what
// was made after would pass it again) and jump in level and colour. So a move fades the effect's wet signal out where it stands,
// has the owner empty the effect, and fades the wet signal in at the new place, 15 ms each
// way. Asking for the old place again before the effect was emptied fades it back in there.
// Audio thread, except prepare.
class PlaceMove
{
public:
    // Audio stopped: standing at the place asked for, fully in.
    void prepare (double sampleRate, bool afterCabinet) noexcept;

    // Once per piece of n samples, before the effect runs: the place asked for now.
    void advance (bool wantedAfterCabinet, int n) noexcept;

    // Where the effect runs in this piece (true: after the cabinet).
    bool afterCabinet() const noexcept { return standsAfter; }

    // The fade of the effect's wet signal over this piece; `ramping` false: fully in.
    const StationMix::Ramp& ramp() const noexcept { return pieceRamp; }

    // A piece that cannot keep a dry copy moves at once: the wet signal is taken as faded.
    void skipFade() noexcept;

    // Once the effect has run in the piece: true when its wet signal has faded out at the
    // old place. The owner then empties the effect, which stands at the new place from the
    // next piece on.
    bool moveDue() noexcept;

private:
    StationMix fade;
    StationMix::Ramp pieceRamp;
    bool standsAfter = false;
    bool wantsAfter = false;
};
} // namespace tonewell
