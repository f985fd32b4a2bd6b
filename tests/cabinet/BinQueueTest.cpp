/*
 * Checks how a BinQueue splits a range of bins among threads and when SpectrumCache makes a
 * spectrum anew. The worker lambdas loop on take until it returns false, and they count into
 * atomics because several threads share them. The cache test counts calls of its make function
 * instead, so its fetches must run in the order written.
 */
#include "cabinet/BinQueue.h"
#include "cabinet/SpectrumCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

using namespace cabir::synth;

namespace
{
// Every bin of [first, n) is handed out exactly once, in chunks that do not cross a
// multiple of the chunk size, whatever the thread count.
TEST (CabBinQueue, HandsOutEveryBinOnceOnAnyNumberOfThreads)
{
    struct Case
    {
        size_t first, n, chunk;
        unsigned parts;
    };
    // Bin 4096 of the first case starts a new block (4096 / 64 = 64) and must come alone. [3, 3)
    // is empty, so nothing may be handed out.
    for (const auto& c : { Case { 1, 4097, 64, 4 }, Case { 1, 100, 64, 4 }, Case { 0, 7, 3, 2 }, Case { 5, 6, 64, 4 },
                           Case { 1, 8193, 64, 1 }, Case { 3, 3, 64, 4 } })
    {
        // One entry past n shows whether the end bin was touched.
        std::vector<std::atomic<int>> seen (c.n + 1);
        std::atomic<bool> crossed { false };
        BinQueue queue (c.first, c.n, c.chunk);
        queue.runOn (c.parts, [&] (BinQueue& bins)
        {
            size_t from = 0, to = 0;
            while (bins.take (from, to))
            {
                // to is exclusive: for [64, 128) both sides give 1, while to itself would give 2.
                if (from / c.chunk != (to - 1) / c.chunk)
                    crossed = true;
                for (size_t k = from; k < to; ++k)
                    seen[k]++;
            }
        });
        EXPECT_FALSE (crossed.load());
        for (size_t k = 0; k <= c.n; ++k)
            EXPECT_EQ (seen[k].load(), k >= c.first && k < c.n ? 1 : 0) << "bin " << k << " of [" << c.first << ", " << c.n << ")";
    }
}

TEST (CabBinQueue, AFailingThreadStopsTheOthersAndReachesTheCaller)
{
    BinQueue queue (1, 100000, 8);
    std::atomic<size_t> evaluated { 0 };
    EXPECT_THROW (queue.runOn (4, [&] (BinQueue& bins)
    {
        size_t from = 0, to = 0;
        while (bins.take (from, to))
        {
            evaluated += to - from;
            if (from <= 40 && 40 < to)
                throw std::runtime_error ("bin");
        }
    }), std::runtime_error);
    EXPECT_LT (evaluated.load(), 100000u);
}

TEST (CabSpectrumCache, KeepsOneSpectrumPerKeyAndRemakesLongOnes)
{
    int made = 0;
    const auto make = [&] { ++made; return SpectrumCache::Spectrum (4, { 1.0, 2.0 }); };
    const auto key = SpectrumCache::keyOf ("test", { 0.1, 3.0 });
    // The two values are neighbouring doubles, so a key with rounded numbers would fail here.
    EXPECT_NE (key, SpectrumCache::keyOf ("test", { 0.1, 3.0000000000000004 }));
    EXPECT_EQ (*SpectrumCache::fetch (key, 4, make), SpectrumCache::Spectrum (4, { 1.0, 2.0 }));
    EXPECT_EQ (*SpectrumCache::fetch (key, 4, make), SpectrumCache::Spectrum (4, { 1.0, 2.0 }));
    EXPECT_EQ (made, 1);
    const auto longKey = SpectrumCache::keyOf ("test-long", { 1.0 });
    SpectrumCache::fetch (longKey, SpectrumCache::largest + 1, make);
    SpectrumCache::fetch (longKey, SpectrumCache::largest + 1, make);
    // One call for the short key plus two for the long one. The length passed to fetch decides, as
    // make returns four values either way.
    EXPECT_EQ (made, 3);
}
} // namespace
