#include "processor/ProcessorTick.h"

namespace tonewell
{
ProcessorTick::ProcessorTick (std::shared_ptr<vardo::appkit::HandBackGate> gateToUse, std::function<void()> workToRun)
    : gate (std::move (gateToUse)), work (std::move (workToRun))
{
}

ProcessorTick::~ProcessorTick()
{
    stopTimer();
}

void ProcessorTick::startHz (int hz)
{
    startTimerHz (hz);
}

void ProcessorTick::release (std::unique_ptr<ProcessorTick> tick)
{
    if (tick == nullptr)
        return;
    tick->stopTimer();
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages == nullptr || messages->isThisTheMessageThread())
        return; // deleted here: nothing else calls timers now

    // A message the queue drops unrun (at shutdown) still deletes the tick with itself.
    std::shared_ptr<ProcessorTick> handed (tick.release());
    if (! juce::MessageManager::callAsync ([handed]() mutable { handed.reset(); }))
        handed.reset();
}

void ProcessorTick::timerCallback()
{
    gate->run (work);
}
} // namespace tonewell
