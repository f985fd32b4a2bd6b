#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

namespace tonewell
{
// A developer's record of one processor's latency, for telling a host's misaligned export
// from ours: every latency told to the host (JUCE's field, VST3's answers, the LV2 port),
// every change of the total the chain runs with and of the terms the audio really runs
// with, prepares and releases, each with its thread and the host call it answered.
//
// Switched on by TONEWELL_LATENCY_TRACE (see fromEnvironment); unset, no trace exists and
// the owner's hooks test a null pointer. The file is text, one entry a line after a "#"
// line and a header: seq, micros (the steady clock), thread (four hex digits of its id),
// role (message, audio: the thread of the last block, host: any other), kind, value,
// extra and call, tab-separated; "lost" lines count entries overwritten before a write.
//
// Threads: record, recordChange and noteBlock from any thread, the audio thread included:
// one atomic add claims a slot of a preallocated ring, whose fields are atomic stores; no
// lock, no heap call, no wait. write runs off the audio thread (the message thread's tick,
// prepare, release, the owner's end, and the process's end for traces still alive); a
// writer finding another one at work leaves the entries to it.
class LatencyTrace
{
public:
    enum class Kind : std::uint8_t
    {
        prepare,        // value: the rate, extra: the largest block
        release,
        firstBlock,     // the first block after a prepare or on a new thread; value: its length, extra: its channels
        hostReport,     // setLatencySamples; extra: the total reported before
        vst3Answer,     // getLatencySamples' answer; extra: JUCE's field then
        lv2Port,        // the latency port, when it changes; extra: what JUCE's run had put there
        chainTotal,     // the chain's running total changed; extra: the total before
        deviceLatency,  // the amp device's latency the audio ran with, when it changes
        ampWire,        // the delay the amp's bypass wire gives (-1 while the device runs)
        driveLatency,   // the drive's oversampling line
        limiterLatency, // the limiter's filters and look-ahead
        limiterBypass,  // the delay standing in for the limiter while it is off
        lost,           // entries overwritten before they were written out; value: how many
    };
    static constexpr int kindCount = static_cast<int> (Kind::lost) + 1;

    enum class Call : std::uint8_t
    {
        prepare, // prepareToPlay
        release, // releaseResources
        block,   // a processed block
        tick,    // the message thread's timer, or a load it finished
        vst3GetLatency,
        lv2Run,
    };

    // The trace asked for by TONEWELL_LATENCY_TRACE, or null when it is unset or empty. Its
    // value is a folder (an existing one, or one ending in '/') or a file prefix; the file
    // is "<prefix><product>-<pid>-<instance>.tsv" (a folder's files start "latency-"). Null
    // too when the file cannot be made (said on stderr). Not the audio thread.
    static std::unique_ptr<LatencyTrace> fromEnvironment (const char* product);

    // A trace written to `path` (made or emptied now). Not the audio thread.
    LatencyTrace (const std::string& path, const std::string& product);
    ~LatencyTrace();

    LatencyTrace (const LatencyTrace&) = delete;
    LatencyTrace& operator= (const LatencyTrace&) = delete;

    void record (Kind kind, int value, int extra, Call call) noexcept;
    // Records only when `value` differs from the last one recorded this way for `kind`
    // (the first one always).
    void recordChange (Kind kind, int value, int extra, Call call) noexcept;
    // The thread running a block: it becomes the trace's audio thread. Records the first
    // block after a prepare, or the first one on another thread.
    void noteBlock (int samples, int channels) noexcept;
    // The next block is a first one again (prepare).
    void expectFirstBlock() noexcept { firstBlockOwed.store (true, std::memory_order_relaxed); }

    // Appends the entries recorded since the last write to the file and flushes it.
    void write();

    const std::string& path() const noexcept { return filePath; }

    static constexpr int capacity = 8192;

private:
    struct Slot
    {
        // The entry's sequence number plus one once its fields are in, 0 while being filled.
        std::atomic<std::uint64_t> stamp { 0 };
        std::atomic<std::int64_t> micros { 0 };
        std::atomic<std::uint64_t> thread { 0 };
        std::atomic<std::int32_t> value { 0 };
        std::atomic<std::int32_t> extra { 0 };
        std::atomic<std::uint32_t> tags { 0 }; // kind, call and thread role
    };

    std::uint32_t roleOfThisThread (std::uint64_t thread) const noexcept;
    // With `writing` held. `ending`: no entry can be recorded any more (the owner's end).
    void writeHeld (bool ending = false);
    bool writeEntry (std::uint64_t sequence, bool ending);
    void writeLost (std::uint64_t count);

    const std::string filePath;
    const std::int64_t startMicros;
    std::unique_ptr<Slot[]> slots;
    std::atomic<std::uint64_t> next { 0 };
    std::atomic<std::uint64_t> audioThread { 0 };
    std::atomic<bool> firstBlockOwed { true };
    std::atomic<std::int64_t> lastChange[kindCount];

    // The writer's side, under `writing`; the end waits for a write under way.
    std::mutex writing;
    std::FILE* file = nullptr;
    std::uint64_t written = 0;
};
} // namespace tonewell
