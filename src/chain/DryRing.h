#pragma once

#include <vector>

namespace tonewell::dsp
{
// Keeps the raw input, delayed by the processor's reported latency, for the host-bypass
// crossfade: up to two channels go into a ring of half a second plus one block, and each
// piece reads them back `latency` samples late into its own output buffers.
class DryRing
{
public:
    static constexpr int channels = 2;

    // Audio stopped: ring of max(2, ceil(0.5 x rate) + maxBlock) zeros per channel.
    void prepare (double sampleRate, int maxBlock);

    // Audio thread: writes min(n, maxBlock) samples of the first min(2, channelCount)
    // channels and reads each back `latency` samples late (0 passes them through).
    void process (const float* const* input, int channelCount, int n, int latency) noexcept;

    // The delayed input of the last piece.
    const float* output (int channel) const noexcept { return out[channel].data(); }
    int length() const noexcept { return ringLength; }
    int writeIndex() const noexcept { return write; }

private:
    std::vector<float> ring[channels];
    std::vector<float> out[channels];
    int ringLength = 2;
    int blockCapacity = 0;
    int write = 0;
};
} // namespace tonewell::dsp
