#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The counter must see allocations, or every "allocates nothing" check would pass vacuously.
TEST (AllocationCounter, SeesNewMallocAndAlignedNew)
{
    if (! tonewell::test::AllocationCounter::isActive())
        GTEST_SKIP() << "allocation counting is off under sanitizers";

    struct alignas (64) Wide { float x[16]; };
    // Kept in a volatile sink so the optimiser cannot elide the allocations.
    static void* volatile sink;

    tonewell::test::AllocationCounter forVector;
    auto v = std::make_unique<std::vector<int>> (100);
    sink = v.get();
    EXPECT_GE (forVector.allocations(), 2u);

    tonewell::test::AllocationCounter forMalloc;
    sink = std::malloc (16);
    std::free (sink);
    EXPECT_EQ (forMalloc.allocations(), 1u);

    tonewell::test::AllocationCounter forAligned;
    auto w = std::make_unique<Wide>();
    sink = w.get();
    EXPECT_EQ (forAligned.allocations(), 1u);

    tonewell::test::AllocationCounter quiet;
    int onStack[8] = {};
    (void) onStack;
    EXPECT_EQ (quiet.allocations(), 0u);
}
