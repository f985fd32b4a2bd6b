#pragma once

// An AmpProcessor in memory the test owns, for checks on what outlives it. Deleted, its bytes
// are overwritten: whatever still reads it afterwards follows garbage pointers and crashes at
// once, instead of reading what a freed block happens to hold.
#include "processor/AmpProcessor.h"

#include <cstring>
#include <new>
#include <vector>

namespace tonewell::test
{
class PoisonedProcessor
{
public:
    PoisonedProcessor (const Product& product, juce::AudioProcessor::WrapperType wrapper)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
        processor = ::new (memory) AmpProcessor (product);
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    }

    ~PoisonedProcessor()
    {
        destroy();
        ::operator delete (memory, alignment);
    }

    PoisonedProcessor (const PoisonedProcessor&) = delete;
    PoisonedProcessor& operator= (const PoisonedProcessor&) = delete;

    AmpProcessor* operator->() const noexcept { return processor; }
    AmpProcessor& operator*() const noexcept { return *processor; }

    // Runs the destructor, as a host deleting the processor does, and poisons the memory.
    void destroy()
    {
        if (processor == nullptr)
            return;
        processor->~AmpProcessor();
        processor = nullptr;
        std::memcpy (remains.data(), memory, sizeof (AmpProcessor));
        std::memset (memory, 0xa5, sizeof (AmpProcessor));
    }

    // Puts back the bytes the destructor left. JUCE's editor base asks the processor, as the
    // editor goes, whether it is still its editor (an assertion our builds keep): a wrapper
    // must delete the editor before the processor, and a test of what an editor does after
    // the processor went lets that one read find what a destroyed processor leaves.
    void restoreRemains() { std::memcpy (memory, remains.data(), sizeof (AmpProcessor)); }

private:
    static constexpr std::align_val_t alignment { 64 };
    void* memory = ::operator new (sizeof (AmpProcessor), alignment);
    AmpProcessor* processor = nullptr;
    std::vector<unsigned char> remains = std::vector<unsigned char> (sizeof (AmpProcessor));
};

// Every timer in a component's tree, the component's own included.
inline void collectTimers (juce::Component& c, std::vector<juce::Timer*>& timers)
{
    if (auto* timer = dynamic_cast<juce::Timer*> (&c))
        timers.push_back (timer);
    for (auto* child : c.getChildren())
        collectTimers (*child, timers);
}

// Calls every timer callback of the tree directly, as its timers falling due would.
inline void fireTimers (juce::Component& c)
{
    std::vector<juce::Timer*> timers;
    collectTimers (c, timers);
    for (auto* timer : timers)
        timer->timerCallback();
}
} // namespace tonewell::test
