#include "face/TimerPhase.h"

namespace tonewell::face
{
namespace
{
void collect (juce::Component& c, int periodMs, juce::Array<juce::Timer*>& found)
{
    if (auto* timer = dynamic_cast<juce::Timer*> (&c); timer != nullptr && timer->isTimerRunning() && timer->getTimerInterval() == periodMs)
        found.add (timer);
    for (auto* child : c.getChildren())
        collect (*child, periodMs, found);
}
} // namespace

int alignTimers (juce::Component& root, int periodMs)
{
    // Found first, restarted in one quick pass: the timer thread's clock seldom moves between.
    juce::Array<juce::Timer*> found;
    collect (root, periodMs, found);
    for (auto* timer : found)
        timer->startTimer (periodMs);
    return found.size();
}
} // namespace tonewell::face
