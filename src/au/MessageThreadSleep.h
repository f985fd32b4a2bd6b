#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <vector>

#include <poll.h>

namespace tonewell::au
{
// In a Linux plug-in JUCE runs a message thread of its own while the host drives no event
// loop for it (no editor open): it serves whatever is ready and, with nothing ready, sleeps
// a millisecond and looks again, a thousand wake-ups a second. This lets that thread sleep
// until there is work: a descriptor that is always ready brings the loop to a callback,
// which waits in poll on every descriptor the loop serves (the message queue, the display)
// until one has something, the set of descriptors changes or the thread is told to stop.
// On any other thread (a host's own loop dispatching JUCE's events) the callback never
// waits: it takes the ready descriptor away and returns, and a timer puts it back once
// JUCE's own thread serves the loop again.
//
// Threads: install from any thread; the rest runs on whichever thread serves JUCE's loop.
// Deleted when JUCE shuts down in this binary (after its message thread has stopped).
class MessageThreadSleep final : private juce::Timer, private juce::DeletedAtShutdown
{
public:
    // Makes the one instance of this JUCE's lifetime, on the message thread. Any thread.
    static void install();

    // The name JUCE gives its plug-in message thread.
    static constexpr const char* juceThreadName = "JUCE Plugin Message Thread";

    ~MessageThreadSleep() override;

    JUCE_DECLARE_SINGLETON (MessageThreadSleep, false)

private:
    // What the loop's callback uses; it may outlive this object by one call.
    struct Shared
    {
        Shared();
        ~Shared();
        void arm();
        void disarm();
        void poke() const;
        void waitForWork (juce::Thread& thread);

        int ready = -1; // an event descriptor that polls ready while armed
        int wake = -1;  // written to end a wait at once
        std::atomic<bool> armed { false }, closing { false };
        std::vector<pollfd> waitSet; // the message thread's own
    };

    class FdsChanged;

    MessageThreadSleep();
    void timerCallback() override;
    static bool isJuceThread (const juce::Thread*);

    std::shared_ptr<Shared> shared;
    std::unique_ptr<FdsChanged> fdsChanged;
};
} // namespace tonewell::au
