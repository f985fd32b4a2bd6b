/*
 * Defers the same two assertions repeatedly on a second thread inside a process call, then flushes
 * on the test thread and checks what reaches the log.
 */
#include "AllocationCounter.h"
#include "au/DeferredAssertions.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tonewell::au
{
namespace
{
std::vector<std::pair<std::string, int>> logged;

void record (const char* file, int line)
{
    logged.emplace_back (file, line);
}
} // namespace

TEST (DeferredAssertions, InsideAProcessCallAnAssertionIsNotedWithoutAHeapCallAndLoggedOnceLater)
{
    logged.clear();
    EXPECT_FALSE (DeferredAssertions::defer ("outside.cpp", 1)) << "outside a process call the caller logs as before";
    // Starts non-zero so the zero check below can't pass unless the thread stored its count.
    std::size_t heapCalls = 1;
    std::thread audio ([&] {
        const test::AllocationCounter counter;
        const DeferredAssertions::InProcessCall call;
        for (int block = 0; block < 100; ++block)
        {
            EXPECT_TRUE (DeferredAssertions::defer ("wrapper.cpp", 557));
            EXPECT_TRUE (DeferredAssertions::defer ("wrapper.cpp", 521));
        }
        // Read while the call is still open, so heap use on leaving it isn't counted.
        heapCalls = counter.allocations();
    });
    audio.join();
    if (test::AllocationCounter::isActive())
    {
        EXPECT_EQ (heapCalls, 0u);
    }
    EXPECT_FALSE (DeferredAssertions::inProcessCall());
    DeferredAssertions::flush (record);
    // 200 deferrals collapse to two entries in first-seen order; the refused outside.cpp is
    // absent.
    const std::vector<std::pair<std::string, int>> expected { { "wrapper.cpp", 557 }, { "wrapper.cpp", 521 } };
    EXPECT_EQ (logged, expected);
    logged.clear();
    // The first flush must have emptied the notes.
    DeferredAssertions::flush (record);
    EXPECT_TRUE (logged.empty());
}
} // namespace tonewell::au
