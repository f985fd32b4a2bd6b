#pragma once

namespace tonewell
{
// The cab builder's drawing look pointed at the rig's palette and lettering.
struct CabWindow
{
    // Copies the palette into the shared cabinet look and makes its font, text drawing and
    // text measuring the rig's own. Applying it again changes nothing. Message thread.
    static void useOurLook();
};
} // namespace tonewell
