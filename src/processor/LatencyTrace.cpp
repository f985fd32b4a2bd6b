/*
 * Collects latency events from threads that must not wait and turns them into lines of a text
 * file. A recorder takes the next sequence number, fills the ring slot at that number modulo the
 * capacity, and stamps it last. The writer walks from its own position towards the newest number,
 * checking each stamp before and after copying the fields, and stops at an entry still being
 * filled. Traces with an open file also stand in a list that an exit handler writes out.
 */
#include "processor/LatencyTrace.h"

#include <juce_events/juce_events.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <thread>
#include <vector>

namespace tonewell
{
// Named, as the sources of this library are compiled in batches.
namespace latencytrace
{
// Outside the range of int, so the first value recordChange sees for a kind differs from it and is
// recorded.
constexpr std::int64_t noValueYet = std::numeric_limits<std::int64_t>::min();

// The values index roleName's table and sit from bit 16 upwards in a slot's tags.
enum Role : std::uint32_t
{
    host,    // a host thread that runs no blocks
    message, // JUCE's message thread
    audio,   // the thread that ran the last block
};

// Instances of this library in this process, for the file names.
std::atomic<int> instancesMade { 0 };

// The traces alive in this library, written once more as the process ends or the library is
// unloaded (atexit's handler is this library's own): a host's export may exit without
// destroying its plug-ins. Not the audio thread.
std::mutex& liveTracesLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<LatencyTrace*>& liveTraces()
{
    static std::vector<LatencyTrace*> traces;
    return traces;
}

// Holds the list's lock through all the writes: a destructor waits in removeLiveTrace until the
// loop is done with its trace.
void writeLiveTraces()
{
    const std::lock_guard<std::mutex> hold (liveTracesLock());
    for (auto* trace : liveTraces())
        trace->write();
}

// Called once the file is open and has its header, so the list holds no trace without a file.
void addLiveTrace (LatencyTrace* trace)
{
    // The handler is registered after the lock and the list are made, so it runs before
    // they go.
    static const bool registered = (liveTracesLock(), liveTraces().reserve (8), std::atexit (writeLiveTraces) == 0);
    (void) registered;
    const std::lock_guard<std::mutex> hold (liveTracesLock());
    liveTraces().push_back (trace);
}

void removeLiveTrace (LatencyTrace* trace)
{
    const std::lock_guard<std::mutex> hold (liveTracesLock());
    auto& traces = liveTraces();
    traces.erase (std::remove (traces.begin(), traces.end(), trace), traces.end());
}

std::int64_t steadyMicros() noexcept
{
    return std::chrono::duration_cast<std::chrono::microseconds> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::uint64_t thisThread() noexcept
{
    return static_cast<std::uint64_t> (std::hash<std::thread::id>() (std::this_thread::get_id()));
}

// Four hex digits that tell one thread from another in a file.
unsigned threadTag (std::uint64_t thread) noexcept
{
    // Carries the low bits up into the 16 that are kept; without it, any value below 2^48 would
    // print as 0000.
    thread *= 0x9E3779B97F4A7C15ull;
    return static_cast<unsigned> (thread >> 48);
}

// The names stand in the order of Kind. The assertion catches a missing name, but not two in the
// wrong order.
const char* kindName (std::uint32_t kind) noexcept
{
    static const char* const names[] = { "prepare",     "release",       "first-block",     "host-report",
                                         "vst3-answer", "lv2-port",      "chain-total",     "device-latency",
                                         "amp-wire",    "drive-latency", "limiter-latency", "limiter-bypass",
                                         "lost" };
    static_assert (std::size (names) == LatencyTrace::kindCount);
    return kind < std::size (names) ? names[kind] : "?";
}

// In the order of Call; a value past the end of the table prints as "?".
const char* callName (std::uint32_t call) noexcept
{
    static const char* const names[] = { "prepare", "release", "block", "tick", "getLatencySamples", "lv2-run" };
    return call < std::size (names) ? names[call] : "?";
}

const char* roleName (std::uint32_t role) noexcept
{
    static const char* const names[] = { "host", "message", "audio" };
    return role < std::size (names) ? names[role] : "?";
}

// Keeps letters and digits only, so no slash or space reaches the path: "Amp 2/B" becomes "Amp2B".
// Null gives an empty word.
std::string fileNameWord (const char* product)
{
    std::string word;
    for (const char* c = product; c != nullptr && *c != 0; ++c)
        if (std::isalnum (static_cast<unsigned char> (*c)))
            word += *c;
    return word;
}
} // namespace latencytrace

std::unique_ptr<LatencyTrace> LatencyTrace::fromEnvironment (const char* product)
{
    const char* setting = std::getenv ("TONEWELL_LATENCY_TRACE");
    if (setting == nullptr || *setting == 0)
        return nullptr;
    std::string prefix (setting);
    std::error_code failed;
    if (prefix.back() == '/' || std::filesystem::is_directory (prefix, failed))
    {
        // A failure is not looked at here, as it shows when the constructor opens the file.
        std::filesystem::create_directories (prefix, failed);
        if (prefix.back() != '/')
            prefix += '/';
        prefix += "latency-";
    }
    // With "traces/", product "Amp 1" and process 42, the first instance gets
    // "traces/latency-Amp1-42-1.tsv". A plain prefix "t" gives "tAmp1-42-1.tsv". The instance
    // number is used up even when the file cannot be opened.
    const auto path = prefix + latencytrace::fileNameWord (product) + "-" + std::to_string (getpid()) + "-"
                      + std::to_string (++latencytrace::instancesMade) + ".tsv";
    auto trace = std::make_unique<LatencyTrace> (path, product != nullptr ? product : "");
    if (trace->file != nullptr)
        return trace;
    std::cerr << "Tonewell: the latency trace cannot be written to " << path << "\n" << std::flush;
    return nullptr;
}

LatencyTrace::LatencyTrace (const std::string& path, const std::string& product)
    : filePath (path),
      startMicros (latencytrace::steadyMicros()),
      slots (std::make_unique<Slot[]> (capacity))
{
    for (auto& last : lastChange)
        last.store (latencytrace::noValueYet, std::memory_order_relaxed);
    file = std::fopen (path.c_str(), "w");
    if (file == nullptr)
        return;
    std::fprintf (file, "# Tonewell latency trace: %s, process %d, steady clock %lld us at the start\n", product.c_str(),
                  static_cast<int> (getpid()), static_cast<long long> (startMicros));
    std::fprintf (file, "seq\tmicros\tthread\trole\tkind\tvalue\textra\tcall\n");
    std::fflush (file);
    // Comes last, as from here on the exit handler may call write on this trace.
    latencytrace::addLiveTrace (this);
}

LatencyTrace::~LatencyTrace()
{
    if (file == nullptr)
        return;
    // Leaves the list before the file is closed, so the exit handler cannot reach a closed file.
    // The list's lock is free again before `writing` is taken.
    latencytrace::removeLiveTrace (this);
    const std::lock_guard<std::mutex> hold (writing);
    writeHeld (true);
    std::fclose (file);
}

std::uint32_t LatencyTrace::roleOfThisThread (std::uint64_t thread) const noexcept
{
    // Tested first, so a message thread that ran the last block counts as audio.
    if (audioThread.load (std::memory_order_relaxed) == thread)
        return latencytrace::audio;
    return juce::MessageManager::existsAndIsCurrentThread() ? latencytrace::message : latencytrace::host;
}

void LatencyTrace::record (Kind kind, int value, int extra, Call call) noexcept
{
    const auto thread = latencytrace::thisThread();
    // Each call gets a number of its own. Number 8192 lands in slot 0 again, over entry 0.
    const auto sequence = next.fetch_add (1, std::memory_order_relaxed);
    auto& slot = slots[sequence % capacity];
    // The zero must come before the new fields, and the fence keeps it there: a reader that picked
    // up a new field then finds the stamp changed at its second look.
    slot.stamp.store (0, std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_release);
    slot.micros.store (latencytrace::steadyMicros(), std::memory_order_relaxed);
    slot.thread.store (thread, std::memory_order_relaxed);
    slot.value.store (value, std::memory_order_relaxed);
    slot.extra.store (extra, std::memory_order_relaxed);
    // Kind takes the low 8 bits, the call the next 8, the role the rest: hostReport (3) in a tick
    // (3) on the message thread (1) is 0x10303.
    slot.tags.store (static_cast<std::uint32_t> (kind) | (static_cast<std::uint32_t> (call) << 8) | (roleOfThisThread (thread) << 16),
                     std::memory_order_relaxed);
    // Plus one tells entry 0 from an empty slot. The release order makes the fields visible to a
    // writer that reads this stamp.
    slot.stamp.store (sequence + 1, std::memory_order_release);
}

void LatencyTrace::recordChange (Kind kind, int value, int extra, Call call) noexcept
{
    // Comparing and storing in one exchange lets two threads bringing the same new value record it
    // once. The values 64, 64, 128, 64 make three entries; a change in `extra` alone makes none.
    if (lastChange[static_cast<int> (kind)].exchange (value, std::memory_order_relaxed) != value)
        record (kind, value, extra, call);
}

void LatencyTrace::noteBlock (int samples, int channels) noexcept
{
    const auto thread = latencytrace::thisThread();
    if (audioThread.load (std::memory_order_relaxed) == thread && ! firstBlockOwed.load (std::memory_order_relaxed))
        return;
    // Stored before record is called, so that the entry itself carries the audio role.
    audioThread.store (thread, std::memory_order_relaxed);
    firstBlockOwed.store (false, std::memory_order_relaxed);
    record (Kind::firstBlock, samples, channels, Call::block);
}

bool LatencyTrace::writeEntry (std::uint64_t sequence, bool ending)
{
    // False while the entry is still being filled; an entry overwritten meanwhile counts as
    // lost. At the end none is being filled: a recorder lapped while it filled its slot
    // left its older entry over this one, which is lost too.
    const auto& slot = slots[sequence % capacity];
    const auto stamp = slot.stamp.load (std::memory_order_acquire);
    // A smaller stamp belongs to the slot's previous entry: number 8192 is claimed, but slot 0
    // still shows 1.
    if (stamp == 0 || stamp < sequence + 1)
    {
        if (! ending)
            return false;
        writeLost (1);
        return true;
    }
    const auto micros = slot.micros.load (std::memory_order_relaxed);
    const auto thread = slot.thread.load (std::memory_order_relaxed);
    const auto value = slot.value.load (std::memory_order_relaxed);
    const auto extra = slot.extra.load (std::memory_order_relaxed);
    const auto tags = slot.tags.load (std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_acquire);
    // A larger stamp means a later entry took the slot; a stamp that moved since the first look
    // means the copied fields may be mixed.
    if (stamp != sequence + 1 || slot.stamp.load (std::memory_order_relaxed) != stamp)
    {
        writeLost (1);
        return true;
    }
    std::fprintf (file, "%llu\t%lld\t%04x\t%s\t%s\t%d\t%d\t%s\n", static_cast<unsigned long long> (sequence),
                  static_cast<long long> (micros), latencytrace::threadTag (thread), latencytrace::roleName (tags >> 16),
                  latencytrace::kindName (tags & 0xFF), value, extra, latencytrace::callName ((tags >> 8) & 0xFF));
    return true;
}

void LatencyTrace::write()
{
    const std::unique_lock<std::mutex> hold (writing, std::try_to_lock);
    if (hold.owns_lock() && file != nullptr)
        writeHeld();
}

// Goes straight to the file and takes no ring slot, so reporting a loss overwrites nothing. The
// time is that of the write, not of the loss.
void LatencyTrace::writeLost (std::uint64_t count)
{
    std::fprintf (file, "-\t%lld\t-\t-\tlost\t%llu\t0\t-\n", static_cast<long long> (latencytrace::steadyMicros()),
                  static_cast<unsigned long long> (count));
}

void LatencyTrace::writeHeld (bool ending)
{
    // Read once: entries recorded during this write are left for the next one.
    const auto end = next.load (std::memory_order_acquire);
    if (end - written > static_cast<std::uint64_t> (capacity))
    {
        // With next at 10000 and written at 1000, 808 entries are gone and writing resumes at
        // 1808.
        const auto lost = end - capacity - written;
        writeLost (lost);
        written = end - capacity;
    }
    // `written` stays on an entry that is not ready, so the next write starts there and the lines
    // keep their sequence order.
    while (written < end && writeEntry (written, ending))
        ++written;
    std::fflush (file);
}
} // namespace tonewell
