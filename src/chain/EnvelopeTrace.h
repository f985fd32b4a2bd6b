#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace tonewell::dsp
{
// The envelope filter's swept cutoff for the filter picture: one point per 5 ms of audio
// while the picture asks for it, in a ring of stamped slots. The writer zeroes a slot's
// stamp, writes the cutoff, stamps it with the point's number + 1 and then advances the
// counter, so a reader that sees the right stamp before and after reading the cutoff has a
// whole point. The current cutoff is published every block either way.
class EnvelopeTrace
{
public:
    static constexpr int ringSize = 256;

    struct Slot
    {
        std::atomic<std::uint32_t> stamp { 0 };
        std::atomic<float> cutoff { 0.0f };
    };

    // Audio side --------------------------------------------------------------------------
    void prepare (double sampleRate) noexcept;
    // After a block of n samples that left the filter at `cutoffHz`; `record`: the picture
    // is showing.
    void advance (float cutoffHz, int n, bool record) noexcept;

    // Reader side -------------------------------------------------------------------------
    std::uint32_t count() const noexcept { return counter.load (std::memory_order_acquire); }
    // The cutoff of point `number` when its slot holds that point whole.
    bool read (std::uint32_t number, float& cutoffHz) const noexcept;
    float currentCutoff() const noexcept { return current.load (std::memory_order_relaxed); }

    // Test side: writes one point as the audio side does.
    void write (float cutoffHz) noexcept;

private:
    std::array<Slot, ringSize> ring;
    std::atomic<std::uint32_t> counter { 0 };
    std::atomic<float> current { 0.0f };
    int tick = 240;
    int position = 0;
};
} // namespace tonewell::dsp
