/*
 * Convolves one or two channels with an impulse response at no added delay: the first 128 taps run
 * directly on the samples, and later taps run as FFT blocks in levels, each level starting one of
 * its own blocks into the response. Two slots hold responses; stage fills the inactive one and
 * hands it over through switchState, and process warms it up, crossfades to it and flips active.
 * For each span, process settles owed blocks, takes in input, renders, then advances the levels,
 * whose finished blocks enter the rings as spectra. If the last level has many partitions, their
 * products are spread over its block period. prepare must succeed before stage or process does
 * anything.
 */
#include "chain/PartitionedConvolver.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
 #include <immintrin.h>
#endif

namespace tonewell::dsp
{
namespace
{
constexpr int firstUniformBlock = 2048;
// The doubling in uniformBlockFor ends here even if more than 128 partitions remain, so beyond
// this size the partition count grows with the capacity instead.
constexpr int largestUniformBlock = 8192;
// Partitions a long capacity's last level is kept near, by doubling its block size: fewer,
// larger partitions read the input ring and the spectra fewer times per sample.
constexpr int uniformPartitionsWanted = 128;

// For a capacity of 480000, 479999 / 2048 = 234 partitions is too many and 479999 / 4096 = 117 is
// not, so the block is 4096. Capacities that need few partitions keep 2048.
int uniformBlockFor (int irCapacity) noexcept
{
    int block = firstUniformBlock;
    while (block < largestUniformBlock && (irCapacity - 1) / block > uniformPartitionsWanted)
        block *= 2;
    return block;
}

// Partition products, not counting partition 0, from which the last level's work is spread over
// its block. prepare applies it to the capacity to decide whether the buffers exist; beginSwitch
// applies it again to each response, so a short response in a large capacity is still computed in
// one go.
constexpr int backgroundWorkThreshold = 64;

// Leaves exactly n zeros. Too small a buffer is replaced rather than resized, so its old contents
// are not copied over; one that is large enough keeps its allocation.
void assignZeros (AlignedFloats& buffer, std::size_t n)
{
    if (buffer.capacity() < n)
        AlignedFloats (n, 0.0f).swap (buffer);
    else
        buffer.assign (n, 0.0f);
}

// Swapping with an empty temporary gives the memory back, which clear() would not do.
void freeBuffer (AlignedFloats& buffer)
{
    AlignedFloats().swap (buffer);
}

// Keeps the size and allocates nothing, so the audio path can use it.
void zero (AlignedFloats& buffer) noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
}

// Partitions of a split block end that go with the forward transforms.
int firstHalf (int partitions) noexcept
{
    // Rounds up: 15 partitions split into 8 now and 7 later, and a single one is done entirely in
    // the first part.
    return (partitions + 1) / 2;
}

// Dot product with eight running sums, so the compiler can keep it in vector registers
// without reassociating one long sum.
float dot128 (const float* __restrict a, const float* __restrict b) noexcept
{
    float sums[8] = {};
    for (int i = 0; i < PartitionedConvolver::headLength; i += 8)
        for (int k = 0; k < 8; ++k)
            sums[k] += a[i + k] * b[i + k];
    // The pairing is part of the result. The vector versions below add in this same order; another
    // order would round differently, and the output would then depend on how many samples a span
    // happens to have.
    return ((sums[0] + sums[4]) + (sums[1] + sums[5])) + ((sums[2] + sums[6]) + (sums[3] + sums[7]));
}

// dot128 for 16 or 8 neighbouring outputs at once, one output per lane: every lane does
// dot128's multiplies and adds in dot128's order (this file is built without
// multiply-add contraction), so the bits are the same. Returns the outputs it did.
#if defined(__x86_64__)
__attribute__ ((target ("avx512f"))) int headAvx512 (const float* taps, const float* history, float* out,
                                                     int count) noexcept
{
    int s = 0;
    for (; s + 16 <= count; s += 16)
    {
        // One register for each of dot128's running sums; lane l of every register belongs to
        // output s + l.
        __m512 sums[8];
        for (auto& v : sums)
            v = _mm512_setzero_ps();
        // Each tap is copied to all lanes and meets 16 neighbouring history samples, so lane l
        // multiplies taps[i + k] by history[s + l + i + k], the pair dot128 uses for that output.
        for (int i = 0; i < PartitionedConvolver::headLength; i += 8)
            for (int k = 0; k < 8; ++k)
                sums[k] = _mm512_add_ps (sums[k], _mm512_mul_ps (_mm512_set1_ps (taps[i + k]),
                                                                 _mm512_loadu_ps (history + s + i + k)));
        const __m512 total = _mm512_add_ps (_mm512_add_ps (_mm512_add_ps (sums[0], sums[4]), _mm512_add_ps (sums[1], sums[5])),
                                            _mm512_add_ps (_mm512_add_ps (sums[2], sums[6]), _mm512_add_ps (sums[3], sums[7])));
        _mm512_storeu_ps (out + s, total);
    }
    return s;
}

// The target attribute compiles these instructions in whatever the rest of the file is built for,
// so the caller must first know that the processor has them. headOutputs does so through
// RealFft::vectorLanes().
__attribute__ ((target ("avx2"))) int headAvx2 (const float* taps, const float* history, float* out, int count) noexcept
{
    int s = 0;
    for (; s + 8 <= count; s += 8)
    {
        __m256 sums[8];
        for (auto& v : sums)
            v = _mm256_setzero_ps();
        for (int i = 0; i < PartitionedConvolver::headLength; i += 8)
            for (int k = 0; k < 8; ++k)
                sums[k] = _mm256_add_ps (sums[k], _mm256_mul_ps (_mm256_set1_ps (taps[i + k]),
                                                                 _mm256_loadu_ps (history + s + i + k)));
        const __m256 total = _mm256_add_ps (_mm256_add_ps (_mm256_add_ps (sums[0], sums[4]), _mm256_add_ps (sums[1], sums[5])),
                                            _mm256_add_ps (_mm256_add_ps (sums[2], sums[6]), _mm256_add_ps (sums[3], sums[7])));
        _mm256_storeu_ps (out + s, total);
    }
    return s;
}
#endif

// out[s] = the head taps against the 128 history samples that end at s.
void headOutputs (const float* taps, const float* history, float* out, int count) noexcept
{
    int s = 0;
#if defined(__x86_64__)
    const int lanes = RealFft::vectorLanes();
    if (lanes == 16)
        s = headAvx512 (taps, history, out, count);
    else if (lanes == 8)
        s = headAvx2 (taps, history, out, count);
#endif
    // Takes what the vector versions left, or everything without them: with 16 lanes and a count
    // of 20, s arrives as 16 and four outputs are made here.
    for (; s < count; ++s)
        out[s] = dot128 (taps, history + s);
}

// Spectrum pairs handed to the products at a time: the sums stay in registers over them.
constexpr int productChunk = 8;
} // namespace

//==============================================================================
bool PartitionedConvolver::prepare (int irCapacity, int crossfadeSamplesWanted, int channelsWanted)
{
    // Cleared first, so that a failure below leaves stage and process refusing to run on
    // half-built levels. Nothing here is locked, and the buffers both of them use are rebuilt, so
    // prepare must not run beside either.
    ready = false;
    if (irCapacity > maxCapacity || (channelsWanted != 1 && channelsWanted != 2))
        return false;

    channels = channelsWanted;
    preparedCrossfade = std::max (1, crossfadeSamplesWanted);
    if (! buildLevels (irCapacity))
        return false;

    // Each scratch buffer serves all levels in turn and so takes the largest size. macTarget is
    // used by process and stagingScratch by staging, which keeps the two from writing into each
    // other's work.
    int largestStride = 0;
    int largestFft = 0;
    for (int j = 0; j < numLevels; ++j)
    {
        largestStride = std::max (largestStride, levels[(size_t) j].plan.stride);
        largestFft = std::max (largestFft, levels[(size_t) j].plan.fftSize);
    }
    assignZeros (macTarget, (size_t) largestStride);
    assignZeros (stagingScratch, (size_t) largestFft);

    for (int c = 0; c < 2; ++c)
    {
        if (c < channels)
        {
            // The 127 samples before the span come first and the span's own after them, so the
            // first new sample lies at index 127.
            assignZeros (headHistory[(size_t) c], (size_t) (headLength - 1 + maxSpan));
            assignZeros (oldSpan[(size_t) c], (size_t) maxSpan);
            assignZeros (newSpan[(size_t) c], (size_t) maxSpan);
        }
        else
        {
            freeBuffer (headHistory[(size_t) c]);
            freeBuffer (oldSpan[(size_t) c]);
            freeBuffer (newSpan[(size_t) c]);
        }
    }

    // Needs the new plans, since a slot's output blocks are sized from them.
    for (auto& slot : slots)
        clearSlot (slot);

    bgLevel = -1;
    if (numLevels > 0)
    {
        const int last = numLevels - 1;
        const int partitions = levels[(size_t) last].plan.partitions;
        // With one channel this takes 65 partitions (64 x 1), with two it takes 17 (16 x 4). Level
        // 0 has at most 15 partitions, and 14 x 4 = 56 stays below 64, so it never becomes the
        // background level.
        if (partitions > 1 && (partitions - 1) * (channels == 1 ? 1 : 4) >= backgroundWorkThreshold)
            bgLevel = last;
    }

    // Responses that do not use the background plan have the last level's products cut into two
    // parts instead; a single partition leaves nothing to cut.
    splitLevel = numLevels > 0 && levels[(size_t) numLevels - 1].plan.partitions > 1 ? numLevels - 1 : -1;
    const size_t splitStride = splitLevel >= 0 ? (size_t) levels[(size_t) splitLevel].plan.stride : 0;

    const size_t bgStride = bgLevel >= 0 ? (size_t) levels[(size_t) bgLevel].plan.stride : 0;
    for (int c = 0; c < 2; ++c)
    {
        for (auto& slot : slots)
        {
            if (bgLevel >= 0 && c < channels)
                assignZeros (slot.background.accumulators[(size_t) c], bgStride);
            else
                freeBuffer (slot.background.accumulators[(size_t) c]);
            // Held per slot because in a crossfade both slots can have half-made sums waiting at
            // the same time.
            if (splitLevel >= 0 && c < channels)
                assignZeros (slot.products[(size_t) c], splitStride);
            else
                freeBuffer (slot.products[(size_t) c]);
        }
        // Only the incoming slot catches up, and only one switch runs at a time, so one set of
        // accumulators is enough.
        if (bgLevel >= 0 && c < channels)
            assignZeros (catchUp.accumulators[(size_t) c], bgStride);
        else
            freeBuffer (catchUp.accumulators[(size_t) c]);
    }

    catchUp.running = false;
    catchUp.done = catchUp.fraction = catchUp.ringIndexTaken = catchUp.samplesLeft = 0;
    newSlotBackgroundStarted = false;
    // Means that the background level has completed no block yet, so its history is silence.
    // beginSwitch then needs no catch-up, and levelBlockDone clears the flag.
    fresh = true;
    anyPending = false;
    active.store (0, std::memory_order_relaxed);
    crossfadePosition = 0;
    crossfadeLength = preparedCrossfade;
    switchState.store (switchIdle, std::memory_order_release);
    ready = true;
    return true;
}

bool PartitionedConvolver::buildLevels (int irCapacity)
{
    // Level 0: blocks of 128 samples, up to 15 partitions (taps 128 .. 2047), so that short
    // responses need few transform sizes; then 2048, 4096 .. samples, one partition each,
    // up to the uniform block, whose level takes the rest.
    const int uniformBlock = uniformBlockFor (irCapacity);
    // A capacity of 128 or less never enters the loop below: there are no levels, and the head
    // taps do all the work.
    numLevels = 0;
    int covered = headLength;
    while (irCapacity > covered && numLevels < maxLevels)
    {
        LevelPlan plan;
        // Gives 128, 2048, 4096, 8192 for levels 0 to 3.
        plan.blockSize = numLevels == 0 ? headLength : firstUniformBlock << (numLevels - 1);
        // The division makes the last partition reach the final tap: a capacity of 1000 gives min
        // (15, 999 / 128) = 7 partitions, which cover taps 128 to 1023.
        if (numLevels == 0)
            plan.partitions = std::min (firstUniformBlock / headLength - 1, (irCapacity - 1) / headLength);
        else
            plan.partitions = plan.blockSize == uniformBlock ? std::max (1, (irCapacity - 1) / uniformBlock) : 1;
        // A block's spectrum exists only once the block has ended, so the earliest output it can
        // serve is one block after its first sample. Starting the level's taps at that distance
        // makes the result due just when it is ready. Input 0 .. 127 meets taps from 128 on, and
        // the first output it affects through them is 128.
        plan.irOffset = plan.blockSize;
        plan.stride = 2 * plan.blockSize;
        // Room for the previous block and the new one. The zero-padded partition then wraps around
        // only into the first half of the result, and the last half is the true convolution.
        plan.fftSize = 2 * plan.blockSize;
        levels[(size_t) numLevels].plan = plan;
        covered = plan.irOffset + plan.blockSize * plan.partitions;
        ++numLevels;
    }

    // Goes over all maxLevels, so that levels an earlier, larger capacity used give their memory
    // back.
    for (int j = 0; j < maxLevels; ++j)
    {
        auto& level = levels[(size_t) j];
        level.pos = 0;
        level.ringIndex = 0;
        level.pendingRing = 0;
        level.pendingSlots = 0;
        level.productsBegun = 0;
        if (j >= numLevels)
        {
            level.plan = {};
            level.audioFft.release();
            level.stagingFft.release();
            level.ringPartitions = 0;
            for (int c = 0; c < 2; ++c)
            {
                freeBuffer (level.input[(size_t) c]);
                level.ring[(size_t) c].release();
            }
            continue;
        }
        // process and staging have a transform each per level, so a response can be transformed
        // while audio runs.
        if (! level.audioFft.setup (level.plan.fftSize) || ! level.stagingFft.setup (level.plan.fftSize))
            return false;
        // With historyFollowsIrs the last ring starts with one block held and grows with the
        // responses staged. Room for every partition is allocated below all the same, so growing
        // on the audio thread allocates nothing.
        level.ringPartitions = historyFollowsIrs && j == numLevels - 1 ? 1 : level.plan.partitions;
        for (int c = 0; c < 2; ++c)
        {
            if (c < channels)
            {
                assignZeros (level.input[(size_t) c], (size_t) level.plan.fftSize);
                if (! level.ring[(size_t) c].allocate ((size_t) level.plan.partitions * (size_t) level.plan.stride))
                    return false;
                // What the audio thread writes is resident before it runs.
                level.ring[(size_t) c].touch (0, (size_t) level.ringPartitions * (size_t) level.plan.stride);
            }
            else
            {
                freeBuffer (level.input[(size_t) c]);
                level.ring[(size_t) c].release();
            }
        }
    }
    historyWanted = numLevels > 0 ? levels[(size_t) numLevels - 1].ringPartitions : 0;
    return true;
}

void PartitionedConvolver::growHistory() noexcept
{
    // Audio thread, at a switch with nothing pending. The spectra k blocks old stay at
    // ringIndex - 1 - k (modulo the new count) for every k the history held; the blocks
    // it did not hold read as silence. Of the two ways to lay that out, the one that moves
    // fewer spectra (at most half the history held, copied and zeroed once per growth);
    // the room the history grows into was made resident by staging.
    if (numLevels == 0)
        return;
    auto& level = levels[(size_t) numLevels - 1];
    const int from = level.ringPartitions;
    const int to = std::min (historyWanted, level.plan.partitions);
    if (to <= from)
        return;
    const size_t bytes = sizeof (float) * (size_t) level.plan.stride;
    const int newest = level.ringIndex;  // blocks at 0 .. ringIndex - 1
    const int older = from - newest;     // blocks at ringIndex .. from - 1
    const int grown = to - from;
    // The newest blocks can move only if they fit into the new room. Growing from 4 to 8 with
    // ringIndex 1, block 0 is copied to 4 and cleared, and ringIndex becomes 5: 4, 3, 2, 1 then
    // read from newest to oldest. With ringIndex 3, the one older block moves from 3 to 7 and
    // ringIndex stays: 2, 1, 0, 7.
    const bool moveNewest = newest <= grown && newest < older;
    for (int c = 0; c < channels; ++c)
    {
        char* ring = reinterpret_cast<char*> (level.ring[(size_t) c].data());
        if (moveNewest)
        {
            std::memcpy (ring + (size_t) from * bytes, ring, (size_t) newest * bytes);
            std::memset (ring, 0, (size_t) newest * bytes);
        }
        else
        {
            // Source and destination overlap when there are more older blocks than new places,
            // hence memmove here.
            std::memmove (ring + (size_t) (newest + grown) * bytes, ring + (size_t) newest * bytes, (size_t) older * bytes);
            // Only the part of the gap that held blocks before is cleared; the rest lies past the
            // old end, where no input spectrum has been written.
            std::memset (ring + (size_t) newest * bytes, 0, (size_t) std::min (grown, older) * bytes);
        }
    }
    // The modulo matters when the newest blocks fill the new room exactly: from + newest equals
    // `to`, and the next block goes to 0.
    if (moveNewest)
        level.ringIndex = (from + newest) % to;
    level.ringPartitions = to;
}

// Reads numLevels, channels and the plans, so it runs after buildLevels. Spectra are freed because
// their size follows the staged response; head taps and output blocks have fixed sizes and are
// left as zeros.
void PartitionedConvolver::clearSlot (Slot& slot)
{
    slot.pathCount = 0;
    slot.irLength = 0;
    slot.firstPathServesBoth = false;
    for (auto& path : slot.paths)
    {
        assignZeros (path.headTapsReversed, (size_t) headLength);
        for (auto& spectrum : path.spectra)
            freeBuffer (spectrum);
        path.partitions.fill (0);
    }
    for (int j = 0; j < maxLevels; ++j)
        for (int c = 0; c < 2; ++c)
        {
            if (j < numLevels && c < channels)
                assignZeros (slot.outputs[(size_t) j][(size_t) c], (size_t) levels[(size_t) j].plan.blockSize);
            else
                freeBuffer (slot.outputs[(size_t) j][(size_t) c]);
        }
    slot.background.count = slot.background.done = slot.background.fraction = 0;
}

//==============================================================================
bool PartitionedConvolver::stage (const float* const* irChannels, int irChannelCount, int irLength)
{
    // From publishStaged until the crossfade ends, process uses the inactive slot. A response that
    // arrives in that time is refused, not queued, and the caller has to offer it again.
    if (! ready || switchState.load (std::memory_order_acquire) != switchIdle)
        return false;
    // A length of 0 needs no channels and stages silence: the head taps become zeros and no level
    // gets a partition.
    if (irLength < 0 || (irLength > 0 && (irChannels == nullptr || irChannelCount < 1)))
        return false;

    const float* sources[2] = {};
    for (int c = 0; c < channels; ++c)
    {
        // A response with too few channels repeats its last one. A mono response for two channels
        // thus gives both sources the same pointer, which is what sets share below.
        sources[c] = irLength > 0 ? irChannels[std::min (c, irChannelCount - 1)] : nullptr;
        if (irLength > 0 && sources[c] == nullptr)
            return false;
    }

    // One IR channel for two paths is transformed and held once.
    const bool share = channels == 2 && sources[0] == sources[1];
    const int records = share ? 1 : channels;
    shareStagedFirstPath (share);
    for (int c = 0; c < records; ++c)
        reserveSpectra (stagingRecord (c), irLength);
    for (int c = 0; c < records; ++c)
        loadChannel (stagingRecord (c), sources[c], irLength);
    publishStaged (channels, irLength);
    return true;
}

// Frees the second record's spectra, so that a shared response holds them once, and zeroes its
// partition counts, which would otherwise refer to freed buffers.
void PartitionedConvolver::shareStagedFirstPath (bool share)
{
    auto& slot = inactiveSlotRef();
    slot.firstPathServesBoth = share && channels == 2;
    if (slot.firstPathServesBoth)
    {
        auto& unused = slot.paths[1];
        for (auto& spectrum : unused.spectra)
            freeBuffer (spectrum);
        unused.partitions.fill (0);
    }
}

// Looks at the inactive slot, so it answers for a staged response only until the flip; after that
// activePathsShared answers for the same response.
bool PartitionedConvolver::stagedPathsShared() const noexcept
{
    return slots[(size_t) (1 - active.load (std::memory_order_relaxed))].firstPathServesBoth;
}

bool PartitionedConvolver::activePathsShared() const noexcept
{
    return slots[(size_t) active.load (std::memory_order_relaxed)].firstPathServesBoth;
}

// The record may be written only while switchState is idle, since process reads this slot once it
// is staged. An index outside 0 .. 1 is clamped to an existing record.
PartitionedConvolver::PathRecord& PartitionedConvolver::stagingRecord (int path)
{
    return inactiveSlotRef().paths[(size_t) std::clamp (path, 0, 1)];
}

// Grows and never shrinks, so staging responses of similar length again reuses the memory. The
// partition counts, not the buffer sizes, say how much is valid.
void PartitionedConvolver::reserveSpectra (PathRecord& record, int irLength)
{
    for (int j = 0; j < numLevels; ++j)
    {
        const size_t needed = (size_t) partitionsFor (j, irLength) * (size_t) levels[(size_t) j].plan.stride;
        auto& spectrum = record.spectra[(size_t) j];
        if (spectrum.size() < needed)
            spectrum.resize (needed, 0.0f);
    }
}

void PartitionedConvolver::loadChannel (PathRecord& record, const float* samples, int irLength)
{
    reserveSpectra (record, irLength); // nothing to do when the holder reserved already
    // Reversed so that headOutputs can walk taps and history in the same direction: tap 0 ends up
    // at index 127 and meets the newest sample. Taps past the response's end are zeros.
    for (int t = 0; t < headLength; ++t)
        record.headTapsReversed[(size_t) (headMask - t)] = t < irLength ? samples[t] : 0.0f;

    for (int j = 0; j < numLevels; ++j)
    {
        auto& level = levels[(size_t) j];
        const auto& plan = level.plan;
        const int parts = partitionsFor (j, irLength);
        float* spectrum = record.spectra[(size_t) j].data();
        for (int p = 0; p < parts; ++p)
        {
            // The whole transform is cleared for each partition, since the second half must be
            // zeros and a last partition may be shorter than its block.
            std::fill (stagingScratch.begin(), stagingScratch.begin() + plan.fftSize, 0.0f);
            const int start = plan.irOffset + p * plan.blockSize;
            // At least 1, because partitionsFor counts only partitions that start inside the
            // response. With 300 samples, level 0 takes 128 .. 255 whole and then 44 samples from
            // 256.
            const int count = std::min (plan.blockSize, irLength - start);
            std::copy (samples + start, samples + start + count, stagingScratch.begin());
            level.stagingFft.forward (stagingScratch.data(), spectrum + (size_t) p * (size_t) plan.stride);
        }
        // Bounds every later product, so spectra left in the buffer by a longer, earlier response
        // are not read.
        record.partitions[(size_t) j] = parts;
    }
}

int PartitionedConvolver::partitionsFor (int j, int irLength) const noexcept
{
    const auto& plan = levels[(size_t) j].plan;
    if (irLength <= plan.irOffset)
        return 0;
    // Rounds up: 300 samples at level 0 give (300 - 128 + 127) / 128 = 2. The cap on the next line
    // cuts a response longer than the prepared capacity instead of reading past the level's plan.
    const int64_t needed = ((int64_t) irLength - plan.irOffset + plan.blockSize - 1) / plan.blockSize;
    return (int) std::min<int64_t> (needed, plan.partitions);
}

void PartitionedConvolver::publishStaged (int pathCount, int irLength)
{
    auto& slot = inactiveSlotRef();
    slot.pathCount = std::clamp (pathCount, 0, channels);
    int coverage = headLength;
    if (numLevels > 0)
    {
        const auto& last = levels[(size_t) numLevels - 1].plan;
        coverage = last.irOffset + last.blockSize * last.partitions;
    }
    // Taps past the last level's end were never loaded, so they must not count towards the tail
    // either.
    slot.irLength = std::clamp (irLength, 0, coverage);
    if (numLevels > 0)
    {
        // The audio thread reads and writes only the history it holds: the room beyond
        // is staging's to make resident, before the switch that grows into it. (A history
        // of the whole capacity never grows.)
        auto& level = levels[(size_t) numLevels - 1];
        const int held = level.ringPartitions;
        // Never less than what is held: the ring does not shrink for a shorter response, which
        // keeps the older input available for the next long one.
        historyWanted = std::max (held, partitionsFor (numLevels - 1, slot.irLength));
        const size_t stride = (size_t) level.plan.stride;
        for (int c = 0; c < channels; ++c)
            level.ring[(size_t) c].touch ((size_t) held * stride, (size_t) (historyWanted - held) * stride);
    }
    // Must stay the last step. The release pairs with the acquire in process, so an audio thread
    // that sees the staged state also sees the taps, spectra, counts and historyWanted written
    // before it. From here on the slot belongs to process.
    switchState.store (switchStaged, std::memory_order_release);
}

int64_t PartitionedConvolver::tailSamples() const noexcept
{
    // While idle the inactive slot belongs to staging; a staged or switching one is ours.
    const int current = active.load (std::memory_order_relaxed);
    int64_t longest = slots[(size_t) current].pathCount > 0 ? slots[(size_t) current].irLength : 0;
    const auto& other = slots[(size_t) (1 - current)];
    if (switchState.load (std::memory_order_acquire) != switchIdle && other.pathCount > 0)
        longest = std::max<int64_t> (longest, other.irLength);
    // Adds the length of one catch-up, whether or not one is running.
    if (bgLevel >= 0)
        longest += levels[(size_t) bgLevel].plan.blockSize;
    return longest;
}

//==============================================================================
void PartitionedConvolver::process (const float* const* in, float* const* out, int n) noexcept
{
    // Returns without touching the outputs, so before a successful prepare they keep whatever the
    // caller left in them.
    if (! ready || n <= 0)
        return;
    int state = switchState.load (std::memory_order_acquire);
    if (state == switchStaged)
    {
        // Done once per staged response, at the start of a process call; the running state then
        // carries the switch over as many calls as it needs.
        beginSwitch();
        switchState.store (switchRunning, std::memory_order_relaxed);
        state = switchRunning;
    }
    if (state == switchRunning)
        processSwitching (in, out, n);
    else
        processRange (in, out, 0, n);
}

// The steady state, with only the active slot heard. The order within a span matters: owed blocks
// are settled before background sums for the new period begin, and rendering reads the level
// positions before advanceLevels moves them.
void PartitionedConvolver::processRange (const float* const* in, float* const* out, int first, int end) noexcept
{
    while (first < end)
    {
        finishPendingBlocks();
        const int d = std::min (end - first, spanLimit());
        Slot& slot = activeSlotRef();
        // The ring index is the place the block now being collected will take, so partition 1
        // meets the newest complete block, just before it.
        if (slot.background.count > 0)
            accumulate (slot, slot.background.count, slot.background.done, slot.background.fraction,
                        levels[(size_t) bgLevel].ringIndex, slot.background.accumulators, d);
        takeIn (in, first, d);
        render (slot, out, first, d);
        dropTakenInput (d);
        advanceLevels (d, false);
        first += d;
    }
}

void PartitionedConvolver::beginSwitch() noexcept
{
    // Must come before growHistory: owed blocks name their ring place in pendingRing, and growing
    // can move the spectrum away from there.
    finishPendingBlocks();
    growHistory();
    crossfadePosition = 0;
    crossfadeLength = preparedCrossfade;
    Slot& incoming = inactiveSlotRef();

    // The first path's count stands for both paths; accumulate skips partitions that a path does
    // not have.
    const int partitions = (bgLevel >= 0 && incoming.pathCount > 0) ? incoming.paths[0].partitions[(size_t) bgLevel] : 0;
    const int paths = channels == 1 ? 1 : incoming.pathCount;
    catchUp.running = false;
    newSlotBackgroundStarted = false;

    // Decided by the response itself. With 20 partitions and two paths, 19 x 2 = 38 is under 64,
    // so the last level is computed at once, even where prepare has set up a background level.
    if (bgLevel < 0 || paths < 1 || partitions < 2 || (partitions - 1) * paths < backgroundWorkThreshold)
    {
        incoming.background.count = 0;
    }
    else
    {
        // Partition 0 is left out because it needs the block that is still being collected;
        // finishBackground adds it at the block end.
        incoming.background.count = partitions - 1;
        if (! fresh)
        {
            // Warm the new IR up from the history the rings hold, over one block of the
            // background level, before anyone hears it.
            catchUp.running = true;
            catchUp.done = 0;
            catchUp.fraction = 0;
            // Kept because the background level will complete a block during the catch-up and move
            // its ringIndex on, while these sums must stay tied to the block being collected now.
            catchUp.ringIndexTaken = levels[(size_t) bgLevel].ringIndex;
            catchUp.samplesLeft = levels[(size_t) bgLevel].plan.blockSize;
            for (int c = 0; c < channels; ++c)
                zero (catchUp.accumulators[(size_t) c]);
            return;
        }
    }

    // Reached without a catch-up. The rings already hold the history, so the new slot's output
    // blocks for the current periods are made whole, and render reads them from the current
    // position on.
    for (int j = 0; j < numLevels; ++j)
    {
        if (j == bgLevel && incoming.background.count > 0)
        {
            for (int c = 0; c < channels; ++c)
                zero (incoming.outputs[(size_t) j][(size_t) c]);
        }
        else
        {
            computeLevel (incoming, j, wrapRing (j, levels[(size_t) j].ringIndex - 1));
        }
    }

    if (incoming.background.count > 0)
    {
        // After prepare the history is silent: partition 0 at the next block end is all
        // there is to add.
        for (int c = 0; c < channels; ++c)
            zero (incoming.background.accumulators[(size_t) c]);
        incoming.background.fraction = 0;
        // With done equal to count, accumulate returns at once until the block end, where
        // partition 0 is added and restartBackground begins the normal round.
        incoming.background.done = incoming.background.count;
    }
}

void PartitionedConvolver::processSwitching (const float* const* in, float* const* out, int n) noexcept
{
    int index = 0;
    // Each call moves index on and stops at n, so a switch can end its catch-up and start its
    // crossfade within one host block.
    runCatchUp (in, out, index, n);
    runCrossfade (in, out, index, n);
}

//==============================================================================
void PartitionedConvolver::runCatchUp (const float* const* in, float* const* out, int& index, int n) noexcept
{
    while (catchUp.running && index < n)
    {
        finishPendingBlocks();
        // Tested after the owed blocks are settled and with samples still to produce. A catch-up
        // that ends exactly at a host block's end is completed in the next call.
        if (catchUp.samplesLeft == 0)
        {
            completeCatchUp();
            return;
        }

        // Stopping at samplesLeft makes the spans add up to exactly one background block, over
        // which accumulate gets through all of its partitions.
        const int d = std::min ({ n - index, spanLimit(), catchUp.samplesLeft });
        Slot& current = activeSlotRef();
        Slot& incoming = inactiveSlotRef();
        const int bgRing = levels[(size_t) bgLevel].ringIndex;

        if (current.background.count > 0)
            accumulate (current, current.background.count, current.background.done, current.background.fraction,
                        bgRing, current.background.accumulators, d);
        // These sums serve the period in which the catch-up ends. Their oldest input block is not
        // overwritten in time to matter, because the ring takes in only one new block while they
        // are made.
        accumulate (incoming, incoming.background.count, catchUp.done, catchUp.fraction,
                    catchUp.ringIndexTaken, catchUp.accumulators, d);
        // Once the background level has turned over, the new slot owes two sets of sums: the
        // catch-up for the current period and its own for the next.
        if (newSlotBackgroundStarted)
            accumulate (incoming, incoming.background.count, incoming.background.done, incoming.background.fraction,
                        bgRing, incoming.background.accumulators, d);

        takeIn (in, index, d);
        render (current, out, index, d);
        dropTakenInput (d);
        // The second argument is false because the incoming slot has no valid output blocks yet;
        // completeCatchUp makes them all at once.
        if (advanceLevels (d, false))
        {
            // The background level turned over: the new slot starts its own spreading
            // for the block that begins now.
            for (int c = 0; c < channels; ++c)
                zero (incoming.background.accumulators[(size_t) c]);
            incoming.background.done = 0;
            incoming.background.fraction = 0;
            newSlotBackgroundStarted = true;
        }
        catchUp.samplesLeft -= d;
        index += d;
    }
}

void PartitionedConvolver::completeCatchUp() noexcept
{
    Slot& incoming = inactiveSlotRef();
    for (int j = 0; j < numLevels; ++j)
    {
        // The background level takes the catch-up sums plus partition 0 against the block that was
        // being collected when the switch began. The other levels are short enough to be computed
        // directly from their newest block.
        if (j == bgLevel)
            finishBackground (incoming, catchUp.accumulators, catchUp.ringIndexTaken);
        else
            computeLevel (incoming, j, wrapRing (j, levels[(size_t) j].ringIndex - 1));
    }
    catchUp.running = false;
    crossfadePosition = 0;
}

void PartitionedConvolver::runCrossfade (const float* const* in, float* const* out, int& index, int n) noexcept
{
    while (index < n)
    {
        finishPendingBlocks();
        const int d = std::min ({ n - index, spanLimit(), crossfadeLength - crossfadePosition });
        Slot& current = activeSlotRef();
        Slot& incoming = inactiveSlotRef();

        // Both slots keep their background sums going, since either one's next block may be heard
        // before the fade is over.
        if (bgLevel >= 0)
        {
            const int bgRing = levels[(size_t) bgLevel].ringIndex;
            for (Slot* slot : { &current, &incoming })
                if (slot->background.count > 0)
                    accumulate (*slot, slot->background.count, slot->background.done, slot->background.fraction,
                                bgRing, slot->background.accumulators, d);
        }

        takeIn (in, index, d);
        // Rendered into side buffers, because the mix needs both results for each sample. The
        // second pointer may be null for one channel, as render goes no further than `channels`.
        float* oldOut[2] = { oldSpan[0].data(), channels > 1 ? oldSpan[1].data() : nullptr };
        float* newOut[2] = { newSpan[0].data(), channels > 1 ? newSpan[1].data() : nullptr };
        render (current, oldOut, 0, d);
        render (incoming, newOut, 0, d);
        dropTakenInput (d);

        // Dividing by length - 1 makes the first sample purely old and the last purely new. For a
        // length of 5, t runs 0, 0.25, 0.5, 0.75, 1 and w is 0, 0.156, 0.5, 0.844, 1. A length of
        // 1 would divide by zero, so it uses 1 and gives w = 0.
        const double denominator = crossfadeLength > 1 ? (double) (crossfadeLength - 1) : 1.0;
        for (int s = 0; s < d; ++s)
        {
            const double t = (double) (crossfadePosition + s) / denominator;
            const float w = (float) ((3.0 - 2.0 * t) * t * t);
            for (int c = 0; c < channels; ++c)
                out[c][index + s] = oldOut[c][s] * (1.0f - w) + newOut[c][s] * w;
        }

        // Blocks that end during the fade are owed to both slots, as both are read in the next
        // span.
        advanceLevels (d, true);
        crossfadePosition += d;
        index += d;

        if (crossfadePosition >= crossfadeLength)
        {
            // The outgoing slot goes back to staging with the flip: nothing may be owed
            // to it afterwards.
            finishPendingBlocks();
            // Flipped before the idle state is released, so a stage call that sees idle also sees
            // the new active index and writes into the slot just faded out.
            active.store (1 - active.load (std::memory_order_relaxed), std::memory_order_relaxed);
            switchState.store (switchIdle, std::memory_order_release);
            // The rest of the host block already runs on the new slot alone.
            processRange (in, out, index, n);
            index = n;
            return;
        }
    }
}

//==============================================================================
int PartitionedConvolver::spanLimit() const noexcept
{
    // Every block size is a multiple of the first one and all positions move together,
    // so the first level's block end is the nearest one.
    return numLevels > 0 ? levels[0].plan.blockSize - levels[0].pos : maxSpan;
}

// Corrects one turn at most, so index must not lie below -ringPartitions. That holds as long as no
// response has more partitions than the ring holds blocks.
int PartitionedConvolver::wrapRing (int level, int index) const noexcept
{
    const int partitions = levels[(size_t) level].ringPartitions;
    return index < 0 ? index + partitions : index;
}

// Every channel is copied before render writes the span, so the caller's inputs and outputs may be
// the same buffers. count must not exceed spanLimit, or the copy would run past a level's input.
void PartitionedConvolver::takeIn (const float* const* in, int offset, int count) noexcept
{
    for (int c = 0; c < channels; ++c)
    {
        const float* source = in[c] + offset;
        std::memcpy (headHistory[(size_t) c].data() + (headLength - 1), source, sizeof (float) * (size_t) count);
        for (int j = 0; j < numLevels; ++j)
        {
            auto& level = levels[(size_t) j];
            // New samples fill the second half of the transform input; the first half holds the
            // block before.
            std::memcpy (level.input[(size_t) c].data() + level.plan.blockSize + level.pos, source,
                         sizeof (float) * (size_t) count);
        }
    }
}

void PartitionedConvolver::render (const Slot& slot, float* const* out, int offset, int count) noexcept
{
    for (int c = 0; c < channels; ++c)
    {
        float* destination = out[c] + offset;
        // Happens for a slot that was never staged, whose pathCount is 0: it plays silence, and a
        // first response fades in from that.
        if (c >= slot.pathCount)
        {
            std::fill (destination, destination + count, 0.0f);
            continue;
        }
        const auto& path = pathOf (slot, c);
        const float* taps = path.headTapsReversed.data();
        const float* history = headHistory[(size_t) c].data();
        // Overwrites the destination, so it has to run before the levels add to it.
        headOutputs (taps, history, destination, count);

        for (int j = 0; j < numLevels; ++j)
        {
            const float* block = slot.outputs[(size_t) j][(size_t) c].data() + levels[(size_t) j].pos;
            for (int s = 0; s < count; ++s)
                destination[s] += block[s];
        }
    }
}

// Moves the newest 127 samples to the front, ready as the past of the next span. A span shorter
// than that keeps some older ones, and the ranges overlap, hence memmove.
void PartitionedConvolver::dropTakenInput (int count) noexcept
{
    for (int c = 0; c < channels; ++c)
    {
        float* history = headHistory[(size_t) c].data();
        std::memmove (history, history + count, sizeof (float) * (size_t) (headLength - 1));
    }
}

// Returns whether the background level finished a block, which runCatchUp needs to start the new
// slot's own sums.
bool PartitionedConvolver::advanceLevels (int count, bool bothSlots) noexcept
{
    bool backgroundTurned = false;
    // Counts the levels that end here. If it is only one, it is the first, since larger blocks end
    // only where the first one ends too. With more, the output side waits until the next span
    // begins, usually in the next host block.
    int completed = 0;
    for (int j = 0; j < numLevels; ++j)
    {
        auto& level = levels[(size_t) j];
        level.pos += count;
        if (level.pos >= level.plan.blockSize)
        {
            level.pos = 0;
            levelBlockDone (j, bothSlots);
            backgroundTurned = backgroundTurned || j == bgLevel;
            ++completed;
        }
    }
    // The first level alone is little work: splitting it would only make two host
    // blocks a little heavier instead of one.
    if (completed == 1)
        finishPendingBlocks();
    return backgroundTurned;
}

void PartitionedConvolver::levelBlockDone (int j, bool bothSlots) noexcept
{
    // The input side, now: the block is complete and the ring must hold its spectrum
    // before anything else reads the ring. The outputs follow in finishPendingBlocks.
    auto& level = levels[(size_t) j];
    const auto& plan = level.plan;
    const int ringSlot = level.ringIndex;

    for (int c = 0; c < channels; ++c)
        level.audioFft.forward (level.input[(size_t) c].data(),
                                level.ring[(size_t) c].data() + (size_t) ringSlot * (size_t) plan.stride);

    for (int c = 0; c < channels; ++c)
    {
        // The finished block becomes the past for the next transform. This must follow the forward
        // transform, which needs both halves as they were.
        float* input = level.input[(size_t) c].data();
        std::memcpy (input, input + plan.blockSize, sizeof (float) * (size_t) plan.blockSize);
    }

    level.ringIndex = ringSlot + 1 == level.ringPartitions ? 0 : ringSlot + 1;
    if (j == bgLevel)
        fresh = false;

    const int current = active.load (std::memory_order_relaxed);
    // Saved because ringIndex already points at the next place when the output side runs.
    level.pendingRing = ringSlot;
    // One bit per slot: with slot 1 active this is 2, and during a crossfade it is 3.
    level.pendingSlots = (1 << current) | (bothSlots ? 1 << (1 - current) : 0);
    anyPending = true;

    level.productsBegun = 0;
    if (j != splitLevel)
        return;
    for (int s = 0; s < 2; ++s)
    {
        Slot& slot = slots[(size_t) s];
        // A slot on the background plan is left out, as accumulate has already made all of its
        // products but one.
        if ((level.pendingSlots & (1 << s)) != 0 && (j != bgLevel || slot.background.count == 0))
        {
            beginProducts (slot, j, ringSlot);
            level.productsBegun |= 1 << s;
        }
    }
}

void PartitionedConvolver::finishPendingBlocks() noexcept
{
    // Runs before the first output sample after a block end (and before any background
    // step of the new period), so every output block is in place when it is read.
    if (! anyPending)
        return;
    // Cleared before the work; advanceLevels sets it again at the next block end, and until then
    // repeated calls cost only this test.
    anyPending = false;
    for (int j = 0; j < numLevels; ++j)
    {
        auto& level = levels[(size_t) j];
        const int owed = level.pendingSlots;
        if (owed == 0)
            continue;
        level.pendingSlots = 0;
        for (int s = 0; s < 2; ++s)
        {
            if ((owed & (1 << s)) == 0)
                continue;
            Slot& slot = slots[(size_t) s];
            // The first half of these products is already in the slot's buffer, so only the rest
            // and the inverse transform remain.
            if ((level.productsBegun & (1 << s)) != 0)
                finishProducts (slot, j, level.pendingRing);
            else if (j == bgLevel)
            {
                // Finishing must come before the restart, which zeroes the accumulators this step
                // still reads.
                completeBackgroundLevel (slot, level.pendingRing);
                restartBackground (slot);
            }
            else
            {
                computeLevel (slot, j, level.pendingRing);
            }
        }
    }
}

// computeLevel in two parts around the host block boundary: the same sums, in the same
// order, into a per-slot buffer that lasts from one part to the other.
void PartitionedConvolver::beginProducts (Slot& slot, int j, int ringSlot) noexcept
{
    const int paths = std::min (slot.pathCount, channels);
    for (int c = 0; c < paths; ++c)
    {
        const int parts = pathOf (slot, c).partitions[(size_t) j];
        float* sums = slot.products[(size_t) c].data();
        // The last argument makes the sums start anew, which removes what the previous block left
        // in the buffer.
        multiplyPartitions (j, c, pathOf (slot, c), ringSlot, 0, firstHalf (parts), sums, true);
    }
}

void PartitionedConvolver::finishProducts (Slot& slot, int j, int ringSlot) noexcept
{
    auto& level = levels[(size_t) j];
    const auto& plan = level.plan;
    const int paths = std::min (slot.pathCount, channels);
    for (int c = 0; c < paths; ++c)
    {
        const int parts = pathOf (slot, c).partitions[(size_t) j];
        float* output = slot.outputs[(size_t) j][(size_t) c].data();
        if (parts == 0)
        {
            std::fill (output, output + plan.blockSize, 0.0f);
            continue;
        }
        float* sums = slot.products[(size_t) c].data();
        // Adds onto the first part's sums, so it needs the same ring place and the same partition
        // count as beginProducts had.
        multiplyPartitions (j, c, pathOf (slot, c), ringSlot, firstHalf (parts), parts, sums, false);
        level.audioFft.inverseLastHalf (sums, output);
    }
}

void PartitionedConvolver::completeBackgroundLevel (Slot& slot, int ringSlot) noexcept
{
    if (slot.background.count == 0)
        computeLevel (slot, bgLevel, ringSlot);
    else
        finishBackground (slot, slot.background.accumulators, ringSlot);
}

// Leaves partitions 1 .. count to be summed for the period that begins now. A slot without the
// plan has nothing to restart.
void PartitionedConvolver::restartBackground (Slot& slot) noexcept
{
    if (slot.background.count <= 0)
        return;
    for (int c = 0; c < channels; ++c)
        zero (slot.background.accumulators[(size_t) c]);
    slot.background.done = 0;
    slot.background.fraction = 0;
}

// Makes one whole output block in a single go. macTarget is shared by all levels and both slots,
// so the sums have to be transformed back before the next path uses it.
void PartitionedConvolver::computeLevel (Slot& slot, int j, int ringSlot) noexcept
{
    auto& level = levels[(size_t) j];
    const auto& plan = level.plan;
    const int paths = std::min (slot.pathCount, channels);
    for (int c = 0; c < paths; ++c)
    {
        const auto& path = pathOf (slot, c);
        const int parts = path.partitions[(size_t) j];
        float* output = slot.outputs[(size_t) j][(size_t) c].data();
        if (parts == 0)
        {
            // Without partitions the block is still cleared, since render adds every level's
            // output and would repeat an older one.
            std::fill (output, output + plan.blockSize, 0.0f);
            continue;
        }

        multiplyPartitions (j, c, path, ringSlot, 0, parts, macTarget.data(), true);
        level.audioFft.inverseLastHalf (macTarget.data(), output);
    }
}

void PartitionedConvolver::multiplyPartitions (int j, int c, const PathRecord& path, int ringSlot, int first, int end,
                                               float* sums, bool fresh) noexcept
{
    // fresh: sums start from zeros.
    if (fresh && first >= end)
        std::fill (sums, sums + levels[(size_t) j].plan.stride, 0.0f);
    // Partition k meets the input spectrum k blocks older than the newest one.
    auto& level = levels[(size_t) j];
    const auto& plan = level.plan;
    const float* ring = level.ring[(size_t) c].data();
    const float* spectra = path.spectra[(size_t) j].data();
    const float* inputs[productChunk];
    const float* taps[productChunk];
    for (int k = first; k < end;)
    {
        int n = 0;
        for (; n < productChunk && k < end; ++n, ++k)
        {
            // One wrap is enough because k stays below ringPartitions. With 4 blocks held and
            // ringSlot 1, partitions 0 .. 3 meet places 1, 0, 3, 2.
            int r = ringSlot - k;
            if (r < 0)
                r += level.ringPartitions;
            inputs[n] = ring + (size_t) r * (size_t) plan.stride;
            taps[n] = spectra + (size_t) k * (size_t) plan.stride;
        }
        // True only after the first chunk, which writes the sums while later ones add to them: 15
        // fresh partitions make one multiply of 8 and one multiplyAccumulate of 7.
        if (fresh && k == first + n)
            level.audioFft.multiply (inputs, taps, n, sums);
        else
            level.audioFft.multiplyAccumulate (inputs, taps, n, sums);
    }
}

void PartitionedConvolver::accumulate (const Slot& slot, int count, int& done, int& fraction, int ringReference,
                                       std::array<AlignedFloats, 2>& accumulators, int samples) noexcept
{
    if (done >= count)
        return;
    const int64_t blockSize = levels[(size_t) bgLevel].plan.blockSize;
    // Spreads count partitions evenly over a block and carries the remainder. With 100 partitions,
    // blocks of 2048 and spans of 128, each span adds 12800: 6 steps with 512 left over, then 6, 6
    // and 7. That is 25 per 512 samples, so all 100 are done exactly at the block end.
    const int64_t m = (int64_t) count * samples + fraction;
    fraction = (int) (m % blockSize);
    const int steps = (int) std::min<int64_t> (count - done, m / blockSize);
    if (steps <= 0)
        return;
    // Partitions done+1 .. done+steps, each with the input block as many blocks older.
    auto& level = levels[(size_t) bgLevel];
    const size_t stride = (size_t) level.plan.stride;
    const int paths = std::min (slot.pathCount, channels);
    for (int c = 0; c < paths; ++c)
    {
        const auto& path = pathOf (slot, c);
        // A path with fewer partitions stops early, while done moves on for both paths together.
        const int end = std::min (done + steps + 1, path.partitions[(size_t) bgLevel]);
        const float* ring = level.ring[(size_t) c].data();
        const float* spectra = path.spectra[(size_t) bgLevel].data();
        const float* inputs[productChunk];
        const float* taps[productChunk];
        for (int partition = done + 1; partition < end;)
        {
            int n = 0;
            for (; n < productChunk && partition < end; ++n, ++partition)
            {
                inputs[n] = ring + (size_t) wrapRing (bgLevel, ringReference - partition) * stride;
                taps[n] = spectra + (size_t) partition * stride;
            }
            level.audioFft.multiplyAccumulate (inputs, taps, n, accumulators[(size_t) c].data());
        }
    }
    done += steps;
}

// Adds one partition's product for each path, and skips paths that do not have that partition.
void PartitionedConvolver::backgroundStep (const Slot& slot, int partition, int ringSlot,
                                           std::array<AlignedFloats, 2>& accumulators) noexcept
{
    auto& level = levels[(size_t) bgLevel];
    const size_t stride = (size_t) level.plan.stride;
    const int paths = std::min (slot.pathCount, channels);
    for (int c = 0; c < paths; ++c)
    {
        const auto& path = pathOf (slot, c);
        if (partition >= path.partitions[(size_t) bgLevel])
            continue;
        level.audioFft.multiplyAccumulate (level.ring[(size_t) c].data() + (size_t) ringSlot * stride,
                                           path.spectra[(size_t) bgLevel].data() + (size_t) partition * stride,
                                           accumulators[(size_t) c].data());
    }
}

// Expects partitions 1 .. count to be in the accumulators already, and ringSlot to hold the block
// they were waiting for. Adding partition 0 completes the sum, and one inverse transform per path
// then gives the output block.
void PartitionedConvolver::finishBackground (Slot& slot, std::array<AlignedFloats, 2>& accumulators, int ringSlot) noexcept
{
    backgroundStep (slot, 0, ringSlot, accumulators);
    auto& level = levels[(size_t) bgLevel];
    const int paths = std::min (slot.pathCount, channels);
    for (int c = 0; c < paths; ++c)
        level.audioFft.inverseLastHalf (accumulators[(size_t) c].data(), slot.outputs[(size_t) bgLevel][(size_t) c].data());
}
} // namespace tonewell::dsp
