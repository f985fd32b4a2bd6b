// The latency trace: off unless TONEWELL_LATENCY_TRACE asks for it; on, a processor's
// prepares, its reports to the host and every change of its chain's total reach the file in
// order with the threads that made them, and the audio thread makes no heap call for it.
#include "processor/LatencyTrace.h"
#include "processor/AmpProcessor.h"
#include "products/ProductRegistry.h"

#include "AllocationCounter.h"
#include "ProcessTempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace tw = tonewell;

namespace
{
constexpr const char* traceVariable = "TONEWELL_LATENCY_TRACE";

struct TraceEntry
{
    std::string thread, role, kind, call;
    long long seq = -1;
    int value = 0, extra = 0;
};

std::vector<TraceEntry> readTrace (const std::string& path)
{
    std::vector<TraceEntry> entries;
    std::ifstream in (path);
    std::string line;
    while (std::getline (in, line))
    {
        if (line.empty() || line[0] == '#' || line.rfind ("seq\t", 0) == 0)
            continue;
        std::istringstream fields (line);
        std::string seq, micros;
        TraceEntry e;
        std::getline (fields, seq, '\t');
        std::getline (fields, micros, '\t');
        std::getline (fields, e.thread, '\t');
        std::getline (fields, e.role, '\t');
        std::getline (fields, e.kind, '\t');
        fields >> e.value >> e.extra;
        fields.ignore();
        std::getline (fields, e.call, '\t');
        e.seq = seq == "-" ? -1 : std::stoll (seq);
        entries.push_back (e);
    }
    return entries;
}

std::vector<std::string> traceFilesIn (const std::string& folder)
{
    std::vector<std::string> files;
    for (const auto& file : std::filesystem::directory_iterator (folder))
        files.push_back (file.path().string());
    return files;
}

// Blocks on a thread of their own, as a host's audio thread runs them; the heap calls they
// make are added to `allocations`.
void playTracedBlocks (juce::AudioProcessor& p, int blocks, int block, std::size_t& allocations,
                          const std::function<void (int)>& before = {})
{
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            if (before)
                before (b);
            buffer.clear();
            const tw::test::AllocationCounter counter;
            p.processBlock (buffer, midi);
            allocations += counter.allocations();
        }
    });
    audio.join();
}

// The index of the first entry from `from` on that `matches` accepts, or -1.
template <typename Match>
int findEntryFrom (const std::vector<TraceEntry>& entries, int from, Match matches)
{
    for (int i = std::max (from, 0); i < (int) entries.size(); ++i)
        if (matches (entries[(size_t) i]))
            return i;
    return -1;
}

class TraceVariable
{
public:
    explicit TraceVariable (const char* value)
    {
        if (value != nullptr)
            setenv (traceVariable, value, 1);
        else
            unsetenv (traceVariable);
    }
    ~TraceVariable() { unsetenv (traceVariable); }
};
} // namespace

TEST (LatencyTrace, IsOffUnlessTheVariableNamesWhereToWrite)
{
    for (const char* value : { (const char*) nullptr, "" })
    {
        SCOPED_TRACE (value == nullptr ? "unset" : "empty");
        const TraceVariable setting (value);
        EXPECT_EQ (tw::LatencyTrace::fromEnvironment ("Tonewell"), nullptr);
        tw::AmpProcessor p (tw::rigProduct());
        EXPECT_EQ (p.getLatencyTrace(), nullptr);
    }
}

TEST (LatencyTrace, WritesPreparesReportsAndChainChangesInOrderWithTheirThreads)
{
    const tw::test::ProcessTempFolder folder ("latency-trace");
    ASSERT_FALSE (folder.path().empty());
    const TraceVariable setting ((folder.path() + "/").c_str());
    std::string path;
    std::size_t allocations = 0;
    {
        auto processor = tw::products::createForCode ("Twel", juce::AudioProcessor::wrapperType_VST3);
        auto* amp = dynamic_cast<tw::AmpProcessor*> (processor.get());
        ASSERT_NE (amp, nullptr);
        ASSERT_NE (amp->getLatencyTrace(), nullptr);
        path = amp->getLatencyTrace()->path();
        // Off, the amp's bypass wire stands in for the device, whose latency the audio
        // thread then takes up itself.
        auto* ampOn = amp->getParameterTree().getParameter ("preamp_on");
        ASSERT_NE (ampOn, nullptr);
        ampOn->setValueNotifyingHost (0.0f);
        processor->setPlayConfigDetails (2, 2, 48000.0, 256);
        processor->prepareToPlay (48000.0, 256);
        playTracedBlocks (*processor, 12, 256, allocations, [amp] (int b) {
            if (b == 4)
                amp->getAmpStandIn().setLatency (40);
        });
        processor->setPlayConfigDetails (2, 2, 96000.0, 512);
        processor->prepareToPlay (96000.0, 512);
        playTracedBlocks (*processor, 4, 512, allocations);
        processor->releaseResources();
    }
    if (tw::test::AllocationCounter::isActive())
    {
        EXPECT_EQ (allocations, 0u);
    }

    ASSERT_EQ (traceFilesIn (folder.path()).size(), 1u);
    EXPECT_EQ (traceFilesIn (folder.path())[0], path);
    EXPECT_EQ (std::filesystem::path (path).filename().string().rfind ("latency-Tonewell-", 0), 0u) << path;
    const auto entries = readTrace (path);

    // This thread (JUCE's message thread) prepares; a block's thread is the audio thread.
    struct Expected
    {
        const char* kind;
        int value;
        int extra;
        const char* role;
        const char* call;
    };
    const Expected expected[] = {
        { "prepare", 48000, 256, "message", "prepare" },   { "chain-total", 63, 0, "message", "prepare" },
        { "host-report", 63, 0, "message", "prepare" },    { "first-block", 256, 2, "audio", "block" },
        { "chain-total", 103, 63, "audio", "block" },      { "prepare", 96000, 512, "message", "prepare" },
        { "chain-total", 151, 103, "message", "prepare" }, { "host-report", 151, 63, "message", "prepare" },
        { "first-block", 512, 2, "audio", "block" },       { "release", 0, 0, "message", "release" },
    };
    int at = -1;
    for (const auto& e : expected)
    {
        SCOPED_TRACE (std::string (e.kind) + " " + std::to_string (e.value));
        const int found = findEntryFrom (entries, at + 1, [&e] (const TraceEntry& entry) {
            return entry.kind == e.kind && entry.value == e.value && entry.extra == e.extra;
        });
        ASSERT_GT (found, at);
        const auto& entry = entries[(size_t) found];
        EXPECT_EQ (entry.role, e.role);
        EXPECT_EQ (entry.call, e.call);
        at = found;
    }
    // Every entry tagged with the audio thread came from the thread of the first block
    // before it, and no total changed but the three above.
    std::string blockThread;
    for (const auto& entry : entries)
    {
        if (entry.kind == "first-block")
            blockThread = entry.thread;
        if (entry.role == "audio")
        {
            EXPECT_EQ (entry.thread, blockThread) << entry.kind;
        }
    }
    int totals = 0;
    for (const auto& entry : entries)
        totals += entry.kind == "chain-total" ? 1 : 0;
    EXPECT_EQ (totals, 3);
    for (size_t i = 1; i < entries.size(); ++i)
        EXPECT_LT (entries[i - 1].seq, entries[i].seq);
}

// Writes racing records from other threads: every entry comes out once, in order, and
// entries the ring overwrote before a write are counted as lost, not garbled.
TEST (LatencyTrace, WritesEveryEntryOnceWhileOtherThreadsRecord)
{
    const tw::test::ProcessTempFolder folder ("latency-trace-ring");
    ASSERT_FALSE (folder.path().empty());
    const std::string path = folder.path() + "/ring.tsv";
    constexpr int perThread = 3 * tw::LatencyTrace::capacity;
    {
        tw::LatencyTrace trace (path, "ring");
        std::atomic<int> running { 2 };
        std::vector<std::thread> threads;
        for (int t = 0; t < 2; ++t)
            threads.emplace_back ([&, t] {
                for (int i = 0; i < perThread; ++i)
                    trace.record (tw::LatencyTrace::Kind::chainTotal, t * perThread + i, t, tw::LatencyTrace::Call::block);
                --running;
            });
        while (running.load() > 0)
            trace.write();
        for (auto& thread : threads)
            thread.join();
    }

    const auto entries = readTrace (path);
    std::set<int> values;
    long long lost = 0, lastSeq = -1;
    for (const auto& entry : entries)
    {
        if (entry.kind == "lost")
        {
            lost += entry.value;
            continue;
        }
        ASSERT_EQ (entry.kind, "chain-total");
        EXPECT_GT (entry.seq, lastSeq);
        lastSeq = entry.seq;
        EXPECT_EQ (entry.extra, entry.value / perThread);
        EXPECT_TRUE (values.insert (entry.value).second) << entry.value;
    }
    EXPECT_EQ ((long long) values.size() + lost, 2LL * perThread);
    EXPECT_GE (values.size(),
               (size_t) tw::LatencyTrace::capacity); // the last ring's worth at least
}
