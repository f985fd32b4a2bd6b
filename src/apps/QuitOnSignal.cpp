/*
 * Turns an ending signal into an ordinary call on the message loop. The handler's byte makes the
 * pipe's read end readable, and the loop then drains the pipe and calls the stored function. Pipe
 * and saved handlers are file-wide because a signal handler is given no object.
 */
#include "apps/QuitOnSignal.h"

#include <juce_events/juce_events.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace tonewell
{
namespace
{
constexpr std::array<int, 3> endingSignals { SIGTERM, SIGHUP, SIGINT };

// -1 means no pipe: the constructor asserts it and the destructor skips its work on it.
int pipeEnds[2] = { -1, -1 };
struct sigaction before[endingSignals.size()];

extern "C" void noteEndingSignal (int)
{
    // Only async-signal-safe calls here; a full pipe already carries a request.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write (pipeEnds[1], &byte, 1);
    errno = saved;
}
} // namespace

QuitOnSignal::QuitOnSignal (std::function<void()> quitCall) : quit (std::move (quitCall))
{
    jassert (pipeEnds[0] < 0);
    if (::pipe2 (pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        pipeEnds[0] = pipeEnds[1] = -1;
        return;
    }
    juce::LinuxEventLoop::registerFdCallback (pipeEnds[0], [this] (int fd) {
        char bytes[16];
        // The read end does not block, so this stops once empty; signals that piled up give one
        // quit call.
        while (::read (fd, bytes, sizeof (bytes)) > 0)
        {
        }
        if (quit)
            quit();
    });

    struct sigaction action {};
    action.sa_handler = noteEndingSignal;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < endingSignals.size(); ++i)
        sigaction (endingSignals[i], &action, &before[i]);
}

QuitOnSignal::~QuitOnSignal()
{
    if (pipeEnds[0] < 0)
        return;
    // Handlers go back before the pipe closes, or a late signal would write to a closed
    // descriptor.
    for (size_t i = 0; i < endingSignals.size(); ++i)
        sigaction (endingSignals[i], &before[i], nullptr);
    juce::LinuxEventLoop::unregisterFdCallback (pipeEnds[0]);
    ::close (pipeEnds[0]);
    ::close (pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}
} // namespace tonewell
