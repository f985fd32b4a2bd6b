#pragma once

#include <cstddef>

namespace tonewell::test
{
// Counts heap allocations made by the current thread while an instance is alive.
// The malloc family is replaced for the whole test binary (operator new goes through
// malloc), so JUCE's HeapBlock, std containers and aligned new are all seen.
// Under AddressSanitizer the sanitizer owns malloc and reports allocations to a hook
// instead; under ThreadSanitizer nothing is counted. `isActive()` says whether counting
// works in this build.
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    std::size_t allocations() const noexcept;

    static bool isActive() noexcept;

    // From now on counts only the allocations with a return address in [begin, end) on
    // the stack (the code of one loaded library, say a plug-in: what its host does around
    // it is not counted); null for both counts all again.
    static void countOnlyFrom (const void* begin, const void* end) noexcept;

private:
    std::size_t startCount;
    bool wasCounting;
};
} // namespace tonewell::test
