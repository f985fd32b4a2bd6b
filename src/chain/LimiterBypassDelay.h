#pragma once

#include <vector>

namespace tonewell::dsp
{
// Delays every channel by the limiter's latency, so switching the limiter off never
// changes the chain's latency. One ring per channel and one shared write index. A channel
// left out of a piece (the chain narrowed) has its ring emptied, so when it comes back it
// starts from silence, not from what it held when it last ran.
class LimiterBypassDelay
{
public:
    // Off the audio thread: `channels` rings of max(1, latency) zeros; delay max(0, latency).
    void prepare (int channels, int latency);

    // Audio thread. out[c] = in[c] delayed (in and out may be the same). Channels beyond
    // the rings, or a delay of 0, are copied straight through; with out == nullptr the
    // rings are only filled.
    void process (const float* const* in, float* const* out, int channelCount, int n) noexcept;

    int delaySamples() const noexcept { return delay; }

private:
    std::vector<std::vector<float>> rings;
    std::vector<char> holding; // per ring: written since it was last emptied
    int delay = 0;
    int writeIndex = 0;
};
} // namespace tonewell::dsp
