#pragma once

// For the end-to-end tests of the web exports: a pause of the export between poses ends at
// the message loop's next turn, while a wait for a world frame keeps its own length, so that
// the world's frames still make it into the posters. The poster tests check the pauses.
#include <juce_events/juce_events.h>

#include <functional>
#include <utility>

namespace tonewell::test
{
// The export's wait for a world frame before a poster takes the still.
constexpr int frameTimeoutMs = 10000;

inline void promptPause (int ms, std::function<void()> step)
{
    if (ms >= frameTimeoutMs)
        juce::Timer::callAfterDelay (ms, std::move (step));
    else
        juce::MessageManager::callAsync (std::move (step));
}
} // namespace tonewell::test
