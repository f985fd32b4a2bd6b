#pragma once

#include "chain/AlignedAllocator.h"
#include "chain/RealFft.h"
#include "chain/ZeroPages.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace tonewell::dsp
{
// Zero-latency convolution of one or two channels with an impulse response of up to
// 16,777,216 samples.
//
// The first 128 taps run directly in the time domain; taps 128 .. 2047 run in up to 15
// partitions of 128 samples (one FFT level), the rest in one uniform level of 2048-sample
// partitions: two transform sizes keep short responses cheap. A capacity that would need
// more than 128 partitions of 2048 gets larger ones (4096 or 8192 samples, after one
// partition each of the sizes between), so that the products read the input ring and
// the spectra fewer times per sample. Each level's IR offset equals its block size, which
// is what makes the whole thing latency-free. The input spectra of every level live once, in a ring per channel,
// shared by two IR slots: a new IR is staged into the inactive slot off the audio thread,
// handed over through `switchState`, and crossfaded in (smoothstep) by the audio thread.
// When the last level has many partitions their products are spread evenly over its
// block period ("background"), and a newly staged long IR is first warmed up from the
// existing input history during one block of that level ("catch-up") while the old IR
// alone is heard.
//
// A level's block end is split in two: the forward transforms run as soon as the input
// block is complete, the products and the inverse transform only when the level's first
// output sample of the next block is due. When a block end falls between two host
// blocks, as it always does at power-of-two host block sizes, each of the two carries
// half of it, instead of one carrying every level that completes there (a block end of
// the first level alone is small and stays whole). A last level whose products are not
// spread over its period ("background") also splits them: the first half of the
// partitions, in their usual order, goes with the forward transforms. The arithmetic is
// the same; only its time moves.
//
// Threads: `prepare` and staging run off the audio thread (staging only while
// `switchState` is 0); `process` and the switch steps run on the audio thread and
// allocate, lock and wait for nothing.
class PartitionedConvolver
{
public:
    static constexpr int maxCapacity = 16777216;
    static constexpr int headLength = 128;
    static constexpr int headMask = headLength - 1;
    static constexpr int maxLevels = 16;

    enum SwitchStates
    {
        switchIdle = 0,     // the active slot plays alone; staging may write the inactive one
        switchStaged = 1,   // the inactive slot holds a new IR the audio thread has not taken up
        switchRunning = 2   // catch-up and crossfade in progress
    };

    struct LevelPlan
    {
        int blockSize = 0;
        int partitions = 0;
        int irOffset = 0;
        int stride = 0;   // floats per partition spectrum
        int fftSize = 0;
    };

    // One IR channel of a slot.
    struct PathRecord
    {
        AlignedFloats headTapsReversed;                 // tap k at index 127 - k
        std::array<AlignedFloats, maxLevels> spectra;   // per level: partitions x stride
        std::array<int, maxLevels> partitions {};       // partitions present per level
    };

    PartitionedConvolver() = default;
    PartitionedConvolver (const PartitionedConvolver&) = delete;
    PartitionedConvolver& operator= (const PartitionedConvolver&) = delete;

    //==============================================================================
    // Off the audio thread, with the audio stopped.
    bool prepare (int irCapacity, int crossfadeSamples, int channels);

    // Before prepare: true keeps as much input history as the longest IR staged since
    // prepare needs, instead of the capacity's (memory follows what is heard). A switch
    // to a longer IR then grows it, and the new IR's taps beyond the longest before meet
    // silence for input older than that until they have heard the input since. Off by
    // default: the whole capacity's history, so a switch to any IR is exact.
    void setHistoryFollowsIrs (bool follows) noexcept { historyFollowsIrs = follows; }
    // Input blocks of the last level the history holds now (tests; off the audio thread
    // while nothing switches).
    int historyPartitions() const noexcept
    {
        return numLevels > 0 ? levels[(size_t) numLevels - 1].ringPartitions : 0;
    }

    //==============================================================================
    // Staging, off the audio thread, only while `ready` and `switchState` is 0.
    // `stage` does the whole hand-over: one IR channel serves both paths of a
    // two-channel convolver; taps beyond the plan's coverage are dropped. False when the
    // convolver is not ready, a switch is still running or channel data is missing.
    bool stage (const float* const* irChannels, int irChannelCount, int irLength);

    // The steps of `stage`, for holders that fill the record themselves.
    PathRecord& stagingRecord (int path);
    void reserveSpectra (PathRecord& record, int irLength);
    void loadChannel (PathRecord& record, const float* samples, int irLength);
    void publishStaged (int pathCount, int irLength); // stores switchState 1 (release)
    // Before publishing: the staged IR is one channel for both paths of a two-channel
    // convolver, held once in path 0 (path 1's spectra are let go). Filling path 1
    // afterwards is not needed and not read.
    void shareStagedFirstPath (bool share);
    // Whether one record serves both paths, in the slot staging writes (or has staged)
    // and in the slot being heard. Tests; off the audio thread while nothing switches.
    bool stagedPathsShared() const noexcept;
    bool activePathsShared() const noexcept;

    //==============================================================================
    // Audio thread. `process` is the block rule every caller uses: switchState 2 runs
    // the switch, 1 begins it first (and sets 2), otherwise the active slot alone.
    // Callers run it only when `ready`, n > 0 and their channel count equals ours.
    // `in` and `out` may be the same buffers.
    void process (const float* const* in, float* const* out, int n) noexcept;
    void processRange (const float* const* in, float* const* out, int first, int end) noexcept;
    void beginSwitch() noexcept;
    void processSwitching (const float* const* in, float* const* out, int n) noexcept;

    //==============================================================================
    bool ready = false;
    std::atomic<int> switchState { switchIdle };

    int channelCount() const noexcept { return channels; }
    bool isMono() const noexcept { return channels == 1; }
    int levelCount() const noexcept { return numLevels; }
    const LevelPlan& levelPlan (int level) const noexcept { return levels[(size_t) level].plan; }
    int backgroundLevel() const noexcept { return bgLevel; }
    int crossfadeSamples() const noexcept { return preparedCrossfade; }
    int activeSlot() const noexcept { return active.load (std::memory_order_relaxed); }

    // Audio thread. Samples after which silence in gives silence out: the IR being heard
    // (and the one being switched to) plus the block the background level may hold back
    // during a switch.
    int64_t tailSamples() const noexcept;

private:
    struct Level
    {
        LevelPlan plan;
        RealFft audioFft;    // audio thread only
        RealFft stagingFft;  // staging only
        std::array<AlignedFloats, 2> input;  // previous block, then the current one
        // Spectra of the last ringPartitions input blocks, newest at ringIndex - 1; room
        // for plan.partitions, of which only the first ringPartitions are ever written.
        std::array<ZeroPages, 2> ring;
        int ringPartitions = 0;
        int pos = 0;
        int ringIndex = 0;   // ring slot the next block's spectrum goes into
        int pendingRing = 0;  // ring slot of the block end whose outputs are still owed
        int pendingSlots = 0; // bit per slot index whose outputs are still owed
        int productsBegun = 0; // bit per slot index whose products already hold a first half
    };

    struct Background
    {
        int count = 0;      // partitions 1..count accumulated during the block period
        int done = 0;
        int fraction = 0;   // remainder of the even spreading
        std::array<AlignedFloats, 2> accumulators;
    };

    struct Slot
    {
        int pathCount = 0;
        int irLength = 0;
        bool firstPathServesBoth = false; // one IR channel for both paths, held in paths[0]
        std::array<PathRecord, 2> paths;
        std::array<std::array<AlignedFloats, 2>, maxLevels> outputs;
        Background background;
        std::array<AlignedFloats, 2> products; // the last level's sums between the halves
    };

    struct CatchUp
    {
        bool running = false;
        int done = 0;
        int fraction = 0;
        int ringIndexTaken = 0;
        int samplesLeft = 0;
        std::array<AlignedFloats, 2> accumulators;
    };

    static constexpr int maxSpan = headLength;

    static const PathRecord& pathOf (const Slot& slot, int channel) noexcept
    {
        return slot.paths[slot.firstPathServesBoth ? 0 : (size_t) channel];
    }

    bool buildLevels (int irCapacity);
    void growHistory() noexcept;
    int partitionsFor (int level, int irLength) const noexcept;
    void clearSlot (Slot& slot);

    Slot& activeSlotRef() noexcept { return slots[(size_t) active.load (std::memory_order_relaxed)]; }
    Slot& inactiveSlotRef() noexcept { return slots[(size_t) (1 - active.load (std::memory_order_relaxed))]; }

    int spanLimit() const noexcept;
    int wrapRing (int level, int index) const noexcept;
    void takeIn (const float* const* in, int offset, int count) noexcept;
    void render (const Slot& slot, float* const* out, int offset, int count) noexcept;
    void dropTakenInput (int count) noexcept;
    bool advanceLevels (int count, bool bothSlots) noexcept;
    void levelBlockDone (int level, bool bothSlots) noexcept;
    void finishPendingBlocks() noexcept;
    void beginProducts (Slot& slot, int level, int ringSlot) noexcept;
    void finishProducts (Slot& slot, int level, int ringSlot) noexcept;
    void completeBackgroundLevel (Slot& slot, int ringSlot) noexcept;
    void restartBackground (Slot& slot) noexcept;
    void computeLevel (Slot& slot, int level, int ringSlot) noexcept;
    void multiplyPartitions (int level, int channel, const PathRecord& path, int ringSlot, int first, int end,
                             float* sums, bool fresh) noexcept;
    void accumulate (const Slot& slot, int count, int& done, int& fraction, int ringReference,
                     std::array<AlignedFloats, 2>& accumulators, int samples) noexcept;
    void backgroundStep (const Slot& slot, int partition, int ringSlot,
                         std::array<AlignedFloats, 2>& accumulators) noexcept;
    void finishBackground (Slot& slot, std::array<AlignedFloats, 2>& accumulators, int ringSlot) noexcept;
    void completeCatchUp() noexcept;
    void runCatchUp (const float* const* in, float* const* out, int& index, int n) noexcept;
    void runCrossfade (const float* const* in, float* const* out, int& index, int n) noexcept;

    int channels = 0;
    int numLevels = 0;
    int bgLevel = -1;
    int splitLevel = -1;   // the last level when it has more than one partition
    int preparedCrossfade = 1;
    std::array<Level, maxLevels> levels;
    std::array<Slot, 2> slots;
    std::atomic<int> active { 0 };

    // Head: the last 127 input samples followed by the span being processed.
    std::array<AlignedFloats, 2> headHistory;

    // Audio-thread scratch, sized for the largest level.
    AlignedFloats macTarget;
    std::array<AlignedFloats, 2> oldSpan;
    std::array<AlignedFloats, 2> newSpan;
    // Staging scratch, never touched by the audio thread.
    AlignedFloats stagingScratch;

    CatchUp catchUp;
    bool historyFollowsIrs = false;
    // Last-level history the staged IR needs, set by staging before it publishes.
    int historyWanted = 0;
    bool newSlotBackgroundStarted = false;
    bool fresh = true;
    bool anyPending = false;
    int crossfadePosition = 0;
    int crossfadeLength = 1;
};
} // namespace tonewell::dsp
