#include "XEventBarrier.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace hosted
{
void waitForPendingXEvents()
{
    if (std::getenv ("DISPLAY") == nullptr)
        return;
    // An embedding of the host's own takes in any window put into its host window, and sizes
    // it to itself. Allowed to follow its window's size, it answers the window's moves at
    // once and posts no message.
    juce::XEmbedComponent marker (false, true);
    marker.setSize (17, 13);
    const auto host = static_cast<Window> (marker.getHostWindowID());
    // A round trip on JUCE's connection (the pointer's position is asked of the server): the
    // server has carried out every request JUCE made so far, and the events those caused are
    // ahead of any caused later.
    juce::Desktop::getMousePosition();

    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;
    const Window probe = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1, 1, 0, 0, 0);
    XReparentWindow (display, probe, host, 0, 0);
    XSync (display, False);
    // JUCE reads the news of the probe's move after every event sent to it before, and only
    // then sizes the probe. The deadline is for a JUCE that never does (no load comes near
    // it): the test then says so instead of hanging until its time-out.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    for (;;)
    {
        XWindowAttributes attributes {};
        XGetWindowAttributes (display, probe, &attributes);
        if (attributes.width == marker.getWidth() && attributes.height == marker.getHeight())
            break;
        if (std::chrono::steady_clock::now() > giveUp)
        {
            std::fprintf (stderr, "waitForPendingXEvents: JUCE did not size the probe window in 60 s\n");
            break;
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    marker.removeClient(); // back to the root window, where this connection ends it
    XDestroyWindow (display, probe);
    XCloseDisplay (display);
}
} // namespace hosted
