#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace tonewell
{
// Counts the host's blocks, so that a thread of the host's can wait for the first block
// that begins after it asks: whatever the host queued for the plug-in before that moment
// (a parameter it set and hands over with its next block) has then reached the plug-in.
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
    // The host prepared the plug-in. One that has run blocks before runs them again, so a
    // wait then waits for them as for running blocks (Ardour runs a new LV2 plug-in once,
    // prepares it again and may save before its process threads' first block hands over a
    // value it set). Before the first block of all, nothing waits for one: what the host
    // set is already where the save reads it (LV2 ports, a VST3 controller's values). The
    // host's thread.
    void prepared() noexcept;
    // The host let the plug-in's resources go: no block is due until the next prepare or
    // block, so a save then waits for none. The host's thread.
    void released() noexcept;

    // Waits until the second block to begin after this call has ended: the first may have
    // taken the host's changes before this call, the second takes them after it. Waits at
    // most three of the longest block intervals seen lately and a second; returns at once
    // when blocks are not running (none ran yet, no block ended and no prepare came for that
    // long, or the host released the plug-in since), when called from inside a block, or
    // from the thread that has run the host's blocks. True when the block ran or none was
    // due.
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
    const Clock now;
    std::atomic<std::uint64_t> begun { 0 }, ended { 0 };
    std::atomic<bool> releasedSinceBlocks { false };
    std::atomic<std::int64_t> lastEndNanos { 0 }, intervalNanos { 0 }, preparedNanos { 0 };
    std::atomic<std::thread::id> audioThread {};
    // Blocks in a row on audioThread.
    std::atomic<std::uint32_t> runOnThread { 0 };
};
} // namespace tonewell
