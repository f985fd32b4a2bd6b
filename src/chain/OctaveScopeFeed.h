#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace tonewell::dsp
{
// What the octave scope draws: the octave block's input and the voice it adds, kept every
// `step`th sample (about 6 kHz) in two rings. The writer first raises `reserved` by the
// samples it is about to write, writes them, then raises `published`; a reader copies up to
// `published` and afterwards drops what `reserved` says may have been overwritten meanwhile.
// Audio thread writes; the editor reads without locks.
class OctaveScopeFeed
{
public:
    static constexpr int ringSize = 16384;

    // Audio side --------------------------------------------------------------------------
    void prepare (double sampleRate) noexcept;
    // One block: the input before the octave voice was added and the output after it.
    void push (const float* input, const float* output, int n) noexcept;
    // One kept sample (tests write through this as the chain does).
    void write (float dry, float added) noexcept;

    // Reader side -------------------------------------------------------------------------
    std::uint32_t publishedCount() const noexcept { return published.load (std::memory_order_acquire); }
    std::uint32_t reservedCount() const noexcept { return reserved.load (std::memory_order_acquire); }
    double rate() const noexcept { return feedRate.load (std::memory_order_relaxed); }
    float dryAt (std::uint32_t index) const noexcept { return dry[index % ringSize].load (std::memory_order_relaxed); }
    float addedAt (std::uint32_t index) const noexcept { return added[index % ringSize].load (std::memory_order_relaxed); }

private:
    std::array<std::atomic<float>, ringSize> dry {};
    std::array<std::atomic<float>, ringSize> added {};
    std::atomic<std::uint32_t> published { 0 };
    std::atomic<std::uint32_t> reserved { 0 };
    std::atomic<double> feedRate { 0.0 };
    int step = 8;
    int phase = 0;
};
} // namespace tonewell::dsp
