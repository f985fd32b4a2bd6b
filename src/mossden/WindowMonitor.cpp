#include "mossden/WindowMonitor.h"

namespace tonewell::mossden
{
WindowMonitor::WindowMonitor (dsp::AmpMonitor& t) : face::Monitor (t) {}

WindowMonitor::~WindowMonitor() = default;

bool WindowMonitor::drawnFromTapOnly() const
{
    return (mode == shape && ! fades) || mode == envelope || mode == transfer;
}

void WindowMonitor::timerCallback()
{
    if (drawnFromTapOnly() && taps.hasRings())
    {
        // A torn copy proves nothing: repaint, as the picture then holds its last whole tap.
        if (taps.copyRings (seenDry.data(), seenWet.data()))
        {
            if (shownHeld && mode == shownMode && seenDry == shownDry && seenWet == shownWet)
                return;
            shownDry = seenDry;
            shownWet = seenWet;
            shownHeld = true;
        }
        shownMode = mode;
    }
    else
    {
        shownHeld = false;
    }
    ++repaintsAsked;
    face::Monitor::timerCallback();
}
} // namespace tonewell::mossden
