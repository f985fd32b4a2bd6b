// Waits until JUCE's X connection has handled every event the X server sent it so far.
#pragma once

namespace hosted
{
// A host's window that is closed or let go of has to know the events about it that are
// still on their way: JUCE handles an event only when it reads it, and some of them change
// what a window holds (an embedding takes back the window it just let go of). Returns at
// once where there is no X display. Message thread.
void waitForPendingXEvents();
} // namespace hosted
