#pragma once

#include "nam/AlignedBuffer.h"

namespace nam
{
// The input of a causal convolution: the current block's frames preceded by enough past
// frames for the widest tap. Frames lie contiguously so every tap reads one plain run;
// when the write position reaches the end, the needed past is copied back to the start.
class HistoryBuffer
{
public:
    // rowsPadded floats per frame, `history` past frames, blocks of up to maxBlock frames.
    void configure (int rowsPadded, int history, int maxBlock);
    // Zeroes every past and current frame.
    void clear() noexcept;

    // Makes room for n ≤ maxBlock frames and returns where they go. The frames before it
    // are the past, oldest first.
    float* beginBlock (int n) noexcept;
    float* current() noexcept { return buffer.data() + position * stride; }
    const float* current() const noexcept { return buffer.data() + position * stride; }
    // Commits n frames written at current().
    void endBlock (int n) noexcept { position += n; }

    // Laid out alike: other's state can be copied in.
    bool sameLayout (const HistoryBuffer& other) const noexcept
    {
        return stride == other.stride && history == other.history && capacity == other.capacity;
    }
    // Takes other's write position and the past frames before it (all a later block reads).
    void copyFrom (const HistoryBuffer& other) noexcept;

    int frameStride() const noexcept { return stride; }
    int historyFrames() const noexcept { return history; }

private:
    AlignedBuffer buffer;
    int stride = 0;
    int history = 0;
    int capacity = 0;
    int position = 0;
};
} // namespace nam
