#include "tuner/TunerRing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using tonewell::TunerRing;

namespace
{
// Sample t carries its own index (exact in a float below 2^24).
float valueOf (uint32_t t)
{
    return (float) (t % (1u << 24));
}

void writeRamp (TunerRing& ring, uint32_t& next, int n)
{
    std::vector<float> block ((size_t) n);
    for (auto& x : block)
        x = valueOf (next++);
    ring.write (block.data(), n);
}
} // namespace

TEST (TunerRing, TakesNewSamplesInOrder)
{
    auto ring = std::make_unique<TunerRing>();
    uint32_t next = 0;
    writeRamp (*ring, next, 1000);
    std::vector<float> dest (24576);

    auto got = ring->takeNew (0, dest.data(), 24576);
    EXPECT_EQ (got.taken, 1000u);
    EXPECT_EQ (got.skipped, 0u);
    EXPECT_EQ (got.committed, 1000u);
    EXPECT_EQ (dest[999], 999.0f);
    EXPECT_EQ (ring->sequenceCount(), 2);

    // A backlog beyond the limit takes only the newest samples.
    writeRamp (*ring, next, 30000);
    got = ring->takeNew (1000, dest.data(), 24576);
    EXPECT_EQ (got.taken, 24576u);
    EXPECT_EQ (got.skipped, 30000u - 24576u);
    EXPECT_EQ (dest[0], valueOf (1000 + 30000 - 24576));
    EXPECT_EQ (dest[24575], valueOf (30999));
    EXPECT_EQ (ring->writePos.load(), (int) (31000 % TunerRing::size));
}

TEST (TunerRing, SnapshotStartsAtTheOldestSample)
{
    auto ring = std::make_unique<TunerRing>();
    uint32_t next = 0;
    writeRamp (*ring, next, 40000);
    std::vector<float> snapshot (TunerRing::size);
    ring->snapshot (snapshot.data());
    EXPECT_EQ (snapshot.front(), valueOf (40000 - TunerRing::size));
    EXPECT_EQ (snapshot.back(), valueOf (39999));
}

TEST (TunerRing, DropsWhatAWriterMayHaveOverwritten)
{
    auto ring = std::make_unique<TunerRing>();
    uint32_t next = 0;
    writeRamp (*ring, next, 10000);
    // A block announced but not yet committed reaches a full ring plus 500 samples past
    // the reader's start: the first 500 slots it copies may hold newer samples.
    ring->pending.store (9000 + TunerRing::size + 500);
    std::vector<float> dest (24576);
    const auto got = ring->takeNew (9000, dest.data(), 24576);
    EXPECT_EQ (got.taken, 500u);
    EXPECT_EQ (got.skipped, 500u);
    EXPECT_EQ (dest[0], valueOf (9500));
}

// The audio thread writes a ramp as fast as it can while the reader takes blocks at its
// own pace: whatever the reader keeps must be exactly the samples it claims to be.
TEST (TunerRing, ConcurrentWriterNeverTearsWhatTheReaderKeeps)
{
    auto ring = std::make_unique<TunerRing>();
    std::atomic<bool> stop { false };
    std::thread writer ([&] {
        uint32_t next = 0;
        std::vector<float> block (256);
        while (! stop.load (std::memory_order_relaxed))
        {
            for (auto& x : block)
                x = valueOf (next++);
            ring->write (block.data(), (int) block.size());
        }
    });

    std::vector<float> dest (24576);
    uint32_t readTotal = 0;
    uint64_t kept = 0, skipped = 0, bad = 0;
    const auto committedNow = [&] { return ring->takeNew (readTotal, dest.data(), 0).committed; };
    // Rounds alternate between reading while the writer runs and waiting until it has lapped
    // the reader, so overwrites are exercised however busy the machine is.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    for (int round = 0; round < 200 && std::chrono::steady_clock::now() < giveUp; ++round)
    {
        if (round % 2 == 1)
            while (committedNow() - readTotal <= (uint32_t) TunerRing::size + 512
                   && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::yield();
        const auto got = ring->takeNew (readTotal, dest.data(), 24576);
        const uint32_t first = readTotal + got.skipped;
        for (uint32_t i = 0; i < got.taken; ++i)
            bad += dest[i] != valueOf (first + i) ? 1 : 0;
        kept += got.taken;
        skipped += got.skipped;
        EXPECT_EQ (readTotal + got.skipped + got.taken, got.committed);
        readTotal = got.committed;
    }
    stop = true;
    writer.join();

    EXPECT_EQ (bad, 0u);
    EXPECT_GT (kept, 0u);
    EXPECT_GT (skipped, 0u); // the writer outran the reader, so overwrites were handled
}
