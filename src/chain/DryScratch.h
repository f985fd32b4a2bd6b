#pragma once

#include <cstddef>
#include <vector>

namespace tonewell
{
// The dry copy a stage keeps while it cross-fades between its own output and its input.
// The stages run one after another, so one set of per-channel buffers serves all of them.
// Sized off the audio thread; the audio thread only asks whether a piece fits.
class DryScratch
{
public:
    // Audio stopped: room for `samples` samples of `channels` channels. The buffers are
    // reallocated only when the size changes; their contents are not cleared.
    void prepare (int channels, int samples);

    // Whether a piece of n samples on the given number of channels fits.
    bool holds (int channels, int n) const noexcept
    {
        return channels >= 0 && channels <= channelCount && n >= 0 && n <= sampleCount;
    }

    // The channel pointers (channelCapacity() of them).
    float* const* channels() noexcept { return pointers.data(); }
    float* channel (int index) noexcept { return pointers[static_cast<std::size_t> (index)]; }

    int channelCapacity() const noexcept { return channelCount; }
    int sampleCapacity() const noexcept { return sampleCount; }

private:
    std::vector<float> storage;
    std::vector<float*> pointers;
    int channelCount = 0;
    int sampleCount = 0;
};
} // namespace tonewell
