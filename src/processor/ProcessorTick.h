#pragma once

#include "appkit/HandBackGate.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace tonewell
{
// A processor's housekeeping timer, kept apart from the processor. JUCE's timer thread
// calls a timer it picked only after letting go of its lock, so a timer stopped and
// destroyed on another thread may still be called once, on a dead object. Hosts delete
// processors on their own threads: this timer runs its work through the processor's gate
// and is deleted on the message thread, after any call already on its way.
class ProcessorTick final : private juce::Timer
{
public:
    ProcessorTick (std::shared_ptr<vardo::appkit::HandBackGate> gate, std::function<void()> work);
    ~ProcessorTick() override;

    // Starts or restarts the tick from now. Any thread.
    void startHz (int hz);

    // Stops the tick and gives it up: deleted at once on the message thread or with no
    // message manager, else handed to the message thread to be deleted there. Close the
    // gate first, so that a call still on its way runs no work. Any thread.
    static void release (std::unique_ptr<ProcessorTick> tick);

private:
    void timerCallback() override;

    std::shared_ptr<vardo::appkit::HandBackGate> gate;
    std::function<void()> work;
};
} // namespace tonewell
