#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tonewell::face
{
// Restarts, from this moment, every running timer of `periodMs` among `root` and all the
// components inside it, and returns how many. JUCE runs the timers that fall due together
// in one message, and timers restarted together stay together: a face whose 30 Hz lamps,
// meters, rings and tuner were started one by one while it was being built then wakes the
// message thread once a frame instead of once per phase. Each restarted timer waits at
// most one extra period once. Message thread.
int alignTimers (juce::Component& root, int periodMs);
} // namespace tonewell::face
