#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <vector>

namespace tonewell
{
// Counts who watches a processor's displays: each editor the processor makes, until its
// component is deleted, and each holder of a hold(). Editors outliving this (never in a
// well-behaved host) are let go of in the destructor.
//
// Threads: add, hold, releasing a hold and the destructor on the message thread;
// watched() anywhere (the audio thread reads it once per block).
class DisplayWatch : private juce::ComponentListener
{
public:
    DisplayWatch() = default;
    ~DisplayWatch() override;
    DisplayWatch (const DisplayWatch&) = delete;
    DisplayWatch& operator= (const DisplayWatch&) = delete;

    // An editor just made: it watches until it is deleted.
    void add (juce::Component& editor);
    // Watching while the returned handle lives; it must not outlive this.
    std::shared_ptr<void> hold();

    bool watched() const noexcept { return watchers.load (std::memory_order_acquire) > 0; }

private:
    void componentBeingDeleted (juce::Component& component) override;

    std::vector<juce::Component*> editors;
    std::atomic<int> watchers { 0 };
};
} // namespace tonewell
