#include "au/MessageThreadSleep.h"

// The descriptors JUCE's loop serves and the news that they changed: JUCE's own VST3 wrapper
// reads them here to hand them to a host's loop. JUCE offers no other way to learn them.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <utility>

#include <sys/eventfd.h>
#include <unistd.h>

namespace tonewell::au
{
namespace
{
// The longest one wait lasts, should a wake-up ever be missed.
constexpr int longestWaitMs = 100;

void drain (int fd)
{
    std::uint64_t count = 0;
    while (read (fd, &count, sizeof count) < 0 && errno == EINTR) {}
}

// Wakes a wait when the thread is told to stop; added only for the length of one wait, on
// the thread itself, so it never outlives the thread.
class ExitWatch final : private juce::Thread::Listener
{
public:
    ExitWatch (juce::Thread& t, std::function<void()> onExit) : thread (t), exit (std::move (onExit)) { thread.addListener (this); }
    ~ExitWatch() override { thread.removeListener (this); }

private:
    void exitSignalSent() override { exit(); }

    juce::Thread& thread;
    std::function<void()> exit;
};
} // namespace

JUCE_IMPLEMENT_SINGLETON (MessageThreadSleep)

// Any change to the descriptors JUCE's loop serves ends the wait, which then starts again
// on the new set.
class MessageThreadSleep::FdsChanged final : public juce::LinuxEventLoopInternal::Listener
{
public:
    explicit FdsChanged (std::shared_ptr<Shared> s) : shared (std::move (s))
    {
        juce::LinuxEventLoopInternal::registerLinuxEventLoopListener (*this);
    }
    ~FdsChanged() override { juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener (*this); }

private:
    void fdCallbacksChanged() override { shared->poke(); }

    std::shared_ptr<Shared> shared;
};

MessageThreadSleep::Shared::Shared()
    : ready (eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK)), wake (eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

MessageThreadSleep::Shared::~Shared()
{
    if (ready >= 0)
        close (ready);
    if (wake >= 0)
        close (wake);
}

void MessageThreadSleep::Shared::arm()
{
    if (armed.exchange (true))
        return;
    const std::uint64_t one = 1;
    while (write (ready, &one, sizeof one) < 0 && errno == EINTR) {}
}

void MessageThreadSleep::Shared::disarm()
{
    if (armed.exchange (false))
        drain (ready);
}

void MessageThreadSleep::Shared::poke() const
{
    const std::uint64_t one = 1;
    while (write (wake, &one, sizeof one) < 0 && errno == EINTR) {}
}

void MessageThreadSleep::Shared::waitForWork (juce::Thread& thread)
{
    const ExitWatch exitWatch (thread, [this] { poke(); });
    if (thread.threadShouldExit() || closing.load())
        return;
    waitSet.clear();
    for (const int fd : juce::LinuxEventLoopInternal::getRegisteredFds())
        if (fd != ready)
            waitSet.push_back ({ fd, POLLIN, 0 });
    waitSet.push_back ({ wake, POLLIN, 0 });
    // Ready descriptors answer at once: their callbacks run in this same turn of the loop,
    // or in the next one, which brings the thread straight back here.
    while (poll (waitSet.data(), static_cast<nfds_t> (waitSet.size()), longestWaitMs) < 0 && errno == EINTR) {}
    drain (wake);
}

void MessageThreadSleep::install()
{
    // Made on the message thread, so that JUCE's loop and its listeners change on the
    // thread that walks them. A process without a running loop never makes it.
    juce::MessageManager::callAsync ([] { getInstance(); });
}

bool MessageThreadSleep::isJuceThread (const juce::Thread* thread)
{
    return thread != nullptr && thread->getThreadName() == juceThreadName;
}

MessageThreadSleep::MessageThreadSleep() : shared (std::make_shared<Shared>())
{
    if (shared->ready < 0 || shared->wake < 0)
        return; // no event descriptors: JUCE's thread keeps its own pace
    fdsChanged = std::make_unique<FdsChanged> (shared);
    juce::LinuxEventLoop::registerFdCallback (shared->ready, [s = shared] (int) {
        // A host's thread serving the loop is never held here; nor is anything while this
        // closes.
        auto* thread = juce::Thread::getCurrentThread();
        if (s->closing.load() || ! isJuceThread (thread))
            s->disarm();
        else
            s->waitForWork (*thread);
    });
    if (isJuceThread (juce::Thread::getCurrentThread()))
        shared->arm();
    startTimer (1000);
}

MessageThreadSleep::~MessageThreadSleep()
{
    stopTimer();
    shared->closing = true;
    shared->poke();
    if (fdsChanged != nullptr)
        juce::LinuxEventLoop::unregisterFdCallback (shared->ready);
    fdsChanged.reset();
    clearSingletonInstance();
}

void MessageThreadSleep::timerCallback()
{
    // Back on JUCE's own thread after a host's loop served it: ready again.
    if (fdsChanged != nullptr && isJuceThread (juce::Thread::getCurrentThread()))
        shared->arm();
}
} // namespace tonewell::au
