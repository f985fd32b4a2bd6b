#pragma once

#include <cstdint>
#include <vector>

namespace tonewell::dsp
{
// One linear-phase low-pass FIR (Kaiser-windowed sinc at 90 % of the base band) with
// the histories to upsample and downsample up to 16 channels by an integer factor L.
//
// Rings are written twice, `length` apart, so every dot product reads one contiguous
// window (newest sample first); rows are padded to multiples of 4. An upsample followed
// by a downsample delays by (L x tapsPerPhase - L) / L base samples: 15 for L = 4 with
// 16 taps per phase, 63 for L = 8 with 64.
//
// Where the processor has AVX2, the upsampler computes eight inputs' outputs at once and
// the downsampler eight outputs at once, one per lane, with the same sums in the same
// order, so the output is bit-for-bit that of the plain path.
//
// `design` allocates; `upsample`, `downsample` and `clearHistory` do not.
class OversamplingFir
{
public:
    static constexpr int maxChannels = 16;
    static constexpr int minFactor = 2;
    static constexpr int maxFactor = 64;
    static constexpr int minTapsPerPhase = 4;
    static constexpr int maxTapsPerPhase = 1024;

    // Buffer sizes a design will use, so a caller can check a design before making it.
    struct BufferPlan
    {
        int tapsPadded = 0;
        int phaseMatrix = 0;    // L x tapsPerPhasePadded
        int upHistory = 0;      // 2 x channels x tapsPerPhasePadded
        int downHistory = 0;    // 2 x channels x tapsPadded
        int upPositions = 0;
        int downPositions = 0;
    };

    static bool planBuffers (int factor, int channels, int tapsPerPhase, double rate, BufferPlan& plan);

    // False, and the previous design kept, unless 2 <= factor <= 64 and
    // 4 <= tapsPerPhase <= 1024. Channels are clamped to 1..16.
    bool design (int factor, int channels, int tapsPerPhase);

    // Per stream (at most the designed channels) and input sample, L outputs: output k of
    // a group is L x the dot product of the newest inputs with phase row k. Returns the
    // samples written per stream (n x L), 0 for n < 1 or no design.
    int upsample (const float* const* in, int streams, int n, float* const* out) noexcept;

    // Per stream, n outputs from n x L oversampled inputs: each output pushes the next L
    // inputs and takes the dot product of the newest tapsPadded of them with the prototype.
    int downsample (const float* const* in, int streams, int n, float* const* out) noexcept;

    void clearHistory() noexcept;

    // Whether this processor runs the AVX2 path, and (tests and benchmarks, any thread)
    // a switch that keeps every instance on the plain path.
    static bool hasVectorPath() noexcept;
    static void usePlainPathOnly (bool plainOnly) noexcept;

    bool isDesigned() const noexcept { return factor > 0; }
    int getFactor() const noexcept { return factor; }
    int getChannels() const noexcept { return channels; }
    int getTaps() const noexcept { return taps; }
    const std::vector<float>& getPrototype() const noexcept { return prototype; }
    // Base-sample delay of an upsample followed by a downsample.
    int roundTripLatency() const noexcept { return factor > 0 ? (taps - factor) / factor : 0; }

private:
    static double besselI0 (double x) noexcept;

    int factor = 0;
    int tapsPerPhase = 0;
    int channels = 0;
    int taps = 0;
    int tapsPerPhasePadded = 0;
    int tapsPadded = 0;
    std::vector<float> prototype;
    std::vector<float> phases;
    // The AVX2 path's working copies, `spanChunk` base samples at a time: the upsampler's
    // inputs oldest first after the ones before them; the downsampler's oversampled inputs
    // split into L rows by phase, each after `downRowHistory` earlier ones, and per tap its
    // offset into the rows.
    static constexpr int spanChunk = 256;
    std::vector<float> upWindow;
    std::vector<float> downRows;
    std::vector<int> downOffsets;
    int downRowHistory = 0;
    int downRowLength = 0;

    void upsampleStreamVector (const float* source, int n, float* destination, const float* newestFirst) noexcept;
    void downsampleStreamVector (const float* source, int n, float* destination, float* history, int& pos) noexcept;
    std::vector<float> upHistory;
    std::vector<float> downHistory;
    std::vector<int32_t> upPosition;
    std::vector<int32_t> downPosition;
};
} // namespace tonewell::dsp
