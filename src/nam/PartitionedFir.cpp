/*
 * Convolves a signal with the later taps of a filter by multiplying FFT spectra in partitions of
 * 128 taps. configure() stores one spectrum per partition. process() hands out output computed
 * earlier while it collects new input, and every 128 samples completeBlock() turns that input into
 * the next 128 outputs. `position` is shared by both sides: it is the read place in `output` and
 * the write place in the second half of `window`.
 */
#include "nam/PartitionedFir.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace nam
{
namespace
{
constexpr int kSize = 2 * PartitionedFir::kPartition; // FFT size

std::size_t floats (int n)
{
    return static_cast<std::size_t> (n);
}
} // namespace

void PartitionedFir::configure (const float* taps, int count)
{
    if (! fft.setup (kSize))
        throw std::runtime_error ("Linear model: the FFT for its long filter could not be set up");
    // Rounds up, so 130 taps give two partitions, the second with 2 taps and 126 zeros. A count of
    // 0 still gives one silent partition.
    partitions = std::max (1, (count + kPartition - 1) / kPartition);
    tapSpectra.resize (floats (partitions * kSize));
    inputSpectra.resize (floats (partitions * kSize));
    window.resize (floats (kSize));
    sum.resize (floats (kSize));
    inverse.resize (floats (kSize));
    output.resize (floats (kPartition));
    for (int j = 0; j < partitions; ++j)
    {
        // Zero-padded to twice its length: the circular products then hold the linear
        // convolution in their second half.
        window.clear();
        const int first = j * kPartition;
        const int length = std::min (kPartition, count - first);
        std::memcpy (window.data(), taps + first, floats (length) * sizeof (float));
        fft.forward (window.data(), tapSpectra.data() + floats (j * kSize));
    }
    // `window` served as scratch for the taps and must be zeroed before input arrives.
    clear();
}

// Zero spectra stand for silent past input, so the ring needs no count of how many entries are
// filled. The tap spectra stay.
void PartitionedFir::clear() noexcept
{
    inputSpectra.clear();
    window.clear();
    output.clear();
    newest = 0;
    position = 0;
}

void PartitionedFir::process (const float* x, float* y, int n) noexcept
{
    while (n > 0)
    {
        // Stops at the block's end: at position 100, a call with 60 samples runs as 28, then
        // completeBlock(), then 32.
        const int m = std::min (n, kPartition - position);
        const float* late = output.data() + position;
        // y is written before x is read below, so the two must not overlap.
        for (int i = 0; i < m; ++i)
            y[i] += late[i];
        std::memcpy (window.data() + kPartition + position, x, floats (m) * sizeof (float));
        position += m;
        x += m;
        y += m;
        n -= m;
        if (position == kPartition)
            completeBlock();
    }
}

// Block b − 1 is complete: its spectrum joins the ring and the output of block b follows,
// Y_b = Σ_j H_j · X_(b−1−j), with X_m the spectrum of input blocks m − 1 and m.
void PartitionedFir::completeBlock() noexcept
{
    // Advances first, so with three partitions the slots fill in the order 1, 2, 0, and the oldest
    // spectrum is overwritten.
    newest = newest + 1 == partitions ? 0 : newest + 1;
    fft.forward (window.data(), inputSpectra.data() + floats (newest * kSize));
    // The finished block becomes the previous one. The second half keeps old samples, which
    // process() overwrites in full before the next transform.
    std::memcpy (window.data(), window.data() + kPartition, floats (kPartition) * sizeof (float));

    sum.clear();
    int ring = newest;
    // Partition 0 pairs with the newest spectrum and each later partition with one a block older,
    // so the ring is walked backwards.
    for (int j = 0; j < partitions; ++j)
    {
        fft.multiplyAccumulate (tapSpectra.data() + floats (j * kSize), inputSpectra.data() + floats (ring * kSize),
                                sum.data());
        ring = ring == 0 ? partitions - 1 : ring - 1;
    }
    fft.inverse (sum.data(), inverse.data());
    std::memcpy (output.data(), inverse.data() + kPartition, floats (kPartition) * sizeof (float));
    position = 0;
}

// Compares sizes only; the taps may differ.
bool PartitionedFir::sameLayout (const PartitionedFir& other) const noexcept
{
    return partitions == other.partitions && inputSpectra.size() == other.inputSpectra.size()
           && window.size() == other.window.size() && output.size() == other.output.size();
}

// Needs sameLayout() to hold, as the sizes come from other. `sum` and `inverse` are left out
// because completeBlock() rewrites them before reading.
void PartitionedFir::copyFrom (const PartitionedFir& other) noexcept
{
    const auto copy = [] (AlignedBuffer& to, const AlignedBuffer& from) {
        if (from.size() > 0)
            std::memcpy (to.data(), from.data(), from.size() * sizeof (float));
    };
    copy (inputSpectra, other.inputSpectra);
    copy (window, other.window);
    copy (output, other.output);
    newest = other.newest;
    position = other.position;
}
} // namespace nam
