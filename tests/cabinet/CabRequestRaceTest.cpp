// Several cabinet requests of one processor at once, built under the thread sanitizer:
// the builds share one render memory and the process-wide cache, and must take turns.
#include "cabinet/CabRequest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace cabir;
using namespace cabir::synth;

TEST (CabRequestRace, ConcurrentPicksPreviewsAndRestoresShareOneRenderMemory)
{
    RenderMemory memory;
    IrCache cache;
    std::atomic<int> newest { 0 };
    std::atomic<int> built { 0 };

    auto stateFor = [] (int i) {
        State s;
        s.box = "1x10-open";
        s.micA.model = "sm57";
        s.micA.x = 0.1 * i;
        s.micB.on = false;
        return s;
    };

    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
    {
        workers.emplace_back ([&, t] {
            const int generation = newest.fetch_add (1) + 1;
            if (auto result = runSynthRequest ({ generation, stateFor (t), true }, newest, memory))
            {
                EXPECT_TRUE (hasImage (result->ir));
                ++built;
            }
            // Two threads restore the same text: both may build, one result stays.
            const auto restored = runDrawnRequest ({ stateFor (t % 2), "text " + std::to_string (t % 2) }, cache, memory);
            ASSERT_TRUE (restored.has_value());
            EXPECT_TRUE (hasImage (*restored));
        });
    }
    for (auto& w : workers)
        w.join();

    // The newest request always builds; each restored text is cached.
    EXPECT_GE (built.load(), 1);
    for (int t = 0; t < 2; ++t)
        EXPECT_TRUE (hasImage (cache.find ("text " + std::to_string (t))));
    memory.release();
}
