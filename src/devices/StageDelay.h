#pragma once

#include <vector>

namespace tonewell::dsp
{
// Delays up to two channels in place by 0..capacity samples, so a model stage lines up
// with the latency its device reports. Sized while audio is stopped.
class StageDelay
{
public:
    static constexpr int maxChannels = 2;

    void prepare (int capacity);
    // Forgets the history (zeros).
    void clear() noexcept;
    // Audio thread. A delay of 0 leaves the samples as they are.
    void process (float* const* channels, int channelCount, int n, int delay) noexcept;

private:
    std::vector<float> rings[maxChannels];
    int size = 0; // capacity + 1
    int write = 0;
};
} // namespace tonewell::dsp
