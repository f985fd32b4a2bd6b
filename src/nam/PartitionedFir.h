#pragma once

#include "chain/RealFft.h"
#include "nam/AlignedBuffer.h"

namespace nam
{
// The later taps of a long FIR filter, run as uniformly partitioned FFT convolution
// (overlap-save). Its taps start kPartition samples into the filter, so the output for
// each block of kPartition samples needs input only up to the block before: it is computed
// once that block is complete, and the filter as a whole stays free of latency. The caller
// runs the first kPartition taps directly. Output is the same whatever the block sizes.
//
// Threads: configure() off the audio thread; clear() and process() allocate, lock and
// wait for nothing.
class PartitionedFir
{
public:
    static constexpr int kPartition = 128;

    // taps[i] is the filter's tap kPartition + i. Throws when the FFT cannot be set up.
    void configure (const float* taps, int count);
    void clear() noexcept;

    // Takes n input samples and adds the late taps' output for them to y.
    void process (const float* x, float* y, int n) noexcept;

    // Configured alike: other's state can be copied in.
    bool sameLayout (const PartitionedFir& other) const noexcept;
    // Takes other's input spectra, partial block and pending output.
    void copyFrom (const PartitionedFir& other) noexcept;

private:
    void completeBlock() noexcept;

    tonewell::dsp::RealFft fft;
    int partitions = 0;
    AlignedBuffer tapSpectra;   // partition j (j = 0 …) holds taps kPartition·(j + 1) …
    AlignedBuffer inputSpectra; // ring of the last `partitions` two-block input spectra
    int newest = 0;
    AlignedBuffer window;       // the previous block, then the block being filled
    AlignedBuffer sum;
    AlignedBuffer inverse;
    AlignedBuffer output;       // the late taps' output for the block being filled
    int position = 0;
};
} // namespace nam
