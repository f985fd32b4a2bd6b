#pragma once

#include "face/Monitor.h"

#include <array>

namespace tonewell::mossden
{
// The monitor view in the cockpit's windshield: the face's monitor, whose pictures drawn from
// the tap alone (Shape, Envelope, Transfer, without the silence fade) are repainted only
// when the tap or the mode changed since the last repaint. Stopped audio or a gated, silent input leaves
// the rings as they were: nothing to redraw. Message thread.
class WindowMonitor : public face::Monitor
{
public:
    explicit WindowMonitor (dsp::AmpMonitor& taps);
    ~WindowMonitor() override;

    void timerCallback() override;

    // How many ticks asked for a repaint.
    int repaintsAsked = 0;

private:
    // Whether the picture of the current mode is the tap's and nothing else's.
    bool drawnFromTapOnly() const;

    std::array<float, tapLength> seenDry {}, seenWet {}, shownDry {}, shownWet {};
    bool shownHeld = false;
    int shownMode = none;
};
} // namespace tonewell::mossden
