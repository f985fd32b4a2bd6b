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
    void blockBegins() noexcept;
    void blockEnds() noexcept;
    // The host prepared the plug-in: its first blocks are due, so a wait that comes before
    // any has run waits for them as for running blocks (a host may set a value and save a
    // new plug-in before its first block hands that value over). The host's thread.
    void prepared() noexcept;

    // Waits until the second block to begin after this call has ended: the first may have
    // taken the host's changes before this call, the second takes them after it. Waits at
    // most three of the longest block intervals seen lately and a third of a second;
    // returns at once when blocks are not running (none ended, and no prepare came, for
    // that long) or when called from inside a block. True when the block ran or none was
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
    std::atomic<std::uint64_t> begun { 0 }, ended { 0 };
    std::atomic<std::int64_t> lastEndNanos { 0 }, intervalNanos { 0 }, preparedNanos { 0 };
    std::atomic<std::thread::id> audioThread {};
};
} // namespace tonewell
