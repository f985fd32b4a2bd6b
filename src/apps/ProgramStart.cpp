#include "apps/ProgramStart.h"

#include <juce_events/juce_events.h>

// After JUCE's headers: Xlib's macros (None, Bool, Status) would break them. This file is
// kept out of the unity batches for the same reason.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace tonewell
{
namespace
{
// Whether the display DISPLAY names answers; when it does not, says so on stderr. An unset
// or empty DISPLAY is refused without trying: JUCE would fall back to ":0.0", a window on
// whoever sits at this machine's screen rather than where the program was started from.
bool displayAnswers (const char* name)
{
    const char* display = std::getenv ("DISPLAY");
    if (display == nullptr || *display == 0)
    {
        std::fprintf (stderr, "%s: no display is set (DISPLAY is %s); a graphical session is needed\n", name,
                      display == nullptr ? "unset" : "empty");
        return false;
    }
    // Before any other Xlib call, as JUCE's own first use of Xlib would have it.
    XInitThreads();
    // Tried twice, as JUCE does: a first open has been seen to fail on some systems.
    for (int tries = 0; tries < 2; ++tries)
        if (auto* opened = XOpenDisplay (display))
        {
            XCloseDisplay (opened);
            return true;
        }
    std::fprintf (stderr, "%s: cannot open the display \"%s\"; a graphical session is needed\n", name, display);
    return false;
}
} // namespace

int runProgram (const char* name, juce::JUCEApplicationBase* (*create)(), int argc, char* argv[])
{
    if (! displayAnswers (name))
        return 1;
    juce::JUCEApplicationBase::createInstance = create;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
} // namespace tonewell
