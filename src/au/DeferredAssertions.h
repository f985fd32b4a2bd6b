#pragma once

#include <atomic>

namespace tonewell::au
{
// JUCE's assertion lines met inside a process call, kept for later. Release plug-ins log
// assertions (JUCE_LOG_ASSERTIONS), and JUCE builds each line as a String on the heap:
// on the audio thread the plug-in's assertion function is wrapped at link time
// (AssertionWrap.cpp) so that it only notes the file and line here, in fixed slots, and
// the line is logged later from a host call off the audio thread (flush).
//
// Threads: InProcessCall and defer on the audio thread (any number of them), flush on any
// other; nothing here allocates or locks.
class DeferredAssertions
{
public:
    static constexpr int slots = 8;

    // Marks the calling thread as serving a process call for the scope's life.
    class InProcessCall
    {
    public:
        InProcessCall() noexcept;
        ~InProcessCall();
        InProcessCall (const InProcessCall&) = delete;
        InProcessCall& operator= (const InProcessCall&) = delete;

    private:
        const int marked;
    };

    static bool inProcessCall() noexcept;

    // Inside a process call: notes the assertion (one slot per distinct file and line,
    // the rest counted as dropped) and returns true. Elsewhere returns false and notes
    // nothing, so the caller logs as before.
    static bool defer (const char* file, int line) noexcept;

    // Logs every noted assertion once with `log` and empties its slot.
    using Log = void (*) (const char* file, int line);
    static void flush (Log log);

    static int dropped() noexcept;
};
} // namespace tonewell::au
