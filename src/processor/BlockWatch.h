#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace tonewell
{
// Counts the host's blocks, so that a thread of the host's can wait for the first block
// that begins after it asks: whatever the host queued for the plug-in before that moment
// (a parameter it set and hands over with its next block) has then reached the plug-in.
// It waits only while blocks are coming: a host that stopped, deactivated or released the
// plug-in, or prepared it again from a thread of its own, runs none to wait for.
//
// Threads: blockBegins and blockEnds on the audio thread (no lock, no allocation);
// awaitNextBlock on any other thread.
class BlockWatch
{
public:
    // Nanoseconds of a steady clock; the tests give one of their own.
    using Clock = std::int64_t (*)() noexcept;
    static std::int64_t steadyNanos() noexcept;

    explicit BlockWatch (Clock clock = steadyNanos) noexcept : now (clock) {}

    void blockBegins() noexcept;
    void blockEnds() noexcept;
    // The host prepared (or activated) the plug-in. Blocks are then due in two cases: the
    // prepare came from the thread that has been running the blocks (a host resuming after
    // an offline render prepares from its process thread and runs on, perhaps after a
    // pause), or every block so far ran on the thread that saves (Ardour runs a new LV2
    // plug-in once on its main thread, activates it and may save there before its process
    // threads' first block hands over a value it set). Any other prepare promises no
    // block. The host's thread.
    void prepared() noexcept;
    // The host let the plug-in's resources go, or deactivated it: no block is due until the
    // next prepare or block, so a save then waits for none. The host's thread.
    void released() noexcept;

    // Waits until the second block to begin after this call has ended: the first may have
    // taken the host's changes before this call, the second takes them after it. Returns
    // at once when no block is coming (none ran yet, the blocks stopped a few intervals
    // ago, a release came since, or a prepare that promises none), when called from inside
    // a block, or from the thread that has run the host's blocks. While waiting it gives up
    // once the blocks stop for a few intervals or the plug-in is released, and after at
    // most three of the longest intervals seen lately and a second. True when the block
    // ran or none was due.
    bool awaitNextBlock() const;

    // Begins and ends one block for as long as it lives.
    class Scope
    {
    public:
        explicit Scope (BlockWatch& w) noexcept : watch (w) { watch.blockBegins(); }
        ~Scope() { watch.blockEnds(); }
        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;

    private:
        BlockWatch& watch;
    };

private:
    // How long past the last block the blocks count as running.
    std::int64_t stallNanos() const noexcept;
    // Until when a wait that starts at `start` waits for a block, and whether a block is
    // promised then (a wait that ends without one has given up) or only possible.
    struct Due
    {
        std::int64_t until = 0;
        bool promised = false;
    };
    Due blocksDue (std::int64_t start, std::int64_t patience) const noexcept;

    const Clock now;
    std::atomic<std::uint64_t> begun { 0 }, ended { 0 };
    std::atomic<bool> releasedSinceBlocks { false };
    std::atomic<std::int64_t> lastEndNanos { 0 }, intervalNanos { 0 }, preparedNanos { 0 };
    // The last prepare came from the host's audio thread, when `begun` was this.
    std::atomic<bool> preparedOnAudioThread { false };
    std::atomic<std::uint64_t> blocksAtPrepare { 0 };
    std::atomic<std::thread::id> audioThread {};
    // Blocks in a row on audioThread.
    std::atomic<std::uint32_t> runOnThread { 0 };
};
} // namespace tonewell
