#include "nam/HistoryBuffer.h"

#include <algorithm>
#include <cstring>

namespace nam
{
void HistoryBuffer::configure (int rowsPadded, int historyFrames, int maxBlock)
{
    stride = rowsPadded;
    history = historyFrames;
    // Room past the history of at least one block and at least the history again, so the
    // copy back happens at most once per history length of frames.
    capacity = history + maxBlock + std::max (history, 256);
    buffer.resize (static_cast<std::size_t> (capacity) * static_cast<std::size_t> (stride));
    position = history;
}

void HistoryBuffer::clear() noexcept
{
    buffer.clear();
    position = history;
}

float* HistoryBuffer::beginBlock (int n) noexcept
{
    if (position + n > capacity)
    {
        std::memmove (buffer.data(),
                      buffer.data() + static_cast<std::size_t> (position - history) * stride,
                      static_cast<std::size_t> (history) * stride * sizeof (float));
        position = history;
    }
    return current();
}
} // namespace nam
