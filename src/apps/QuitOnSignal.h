#pragma once

#include <functional>

namespace tonewell
{
// Ends a program the way its window's close button does when the system asks it to end:
// SIGTERM (a session manager's logout, `kill`), SIGHUP (its terminal went away) or SIGINT
// (Ctrl+C in its terminal). Without this SIGTERM and SIGHUP end the process at once and the
// settings the program writes on quitting are lost. The signal handler only writes a byte
// to a pipe; `quit` runs on the message thread, from the message loop. One at a time:
// the handlers before it are put back when it goes.
class QuitOnSignal
{
public:
    explicit QuitOnSignal (std::function<void()> quit);
    ~QuitOnSignal();
    QuitOnSignal (const QuitOnSignal&) = delete;
    QuitOnSignal& operator= (const QuitOnSignal&) = delete;

private:
    std::function<void()> quit;
};
} // namespace tonewell
