/*
 * While the wanted and standing places differ the fade heads for 0; once there, moveDue makes them
 * equal, which turns the next advance back towards 1. Per piece the order is advance, the effect,
 * moveDue.
 */
#include "chain/PlaceMove.h"

namespace tonewell
{
void PlaceMove::prepare (double sampleRate, bool afterCabinet) noexcept
{
    fade.setRate (sampleRate);
    fade.current = 1.0f;
    pieceRamp = {};
    standsAfter = wantsAfter = afterCabinet;
}

void PlaceMove::advance (bool wantedAfterCabinet, int n) noexcept
{
    wantsAfter = wantedAfterCabinet;
    pieceRamp = fade.advance (wantsAfter == standsAfter ? 1.0f : 0.0f, n);
}

void PlaceMove::skipFade() noexcept
{
    fade.current = wantsAfter == standsAfter ? 1.0f : 0.0f;
    pieceRamp = {};
}

bool PlaceMove::moveDue() noexcept
{
    if (wantsAfter == standsAfter || fade.current > 0.0f)
        return false;
    standsAfter = wantsAfter;
    return true;
}
} // namespace tonewell
