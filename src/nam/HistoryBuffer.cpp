#include "nam/HistoryBuffer.h"

#include <algorithm>
#include <cstring>

namespace nam
{
namespace
{
constexpr int kGenerousSlack = 1 << 16;
constexpr int kLeastSlack = 256;
} // namespace

void HistoryBuffer::configure (int rowsPadded, int historyFrames, int maxBlock)
{
    stride = rowsPadded;
    history = historyFrames;
    // Room past the history for one block and a slack: the copy back moves the history
    // once per slack frames written. Four histories (256 frames at least) keep that to a
    // quarter of a frame per frame, as long as the slack stays within kGenerousSlack
    // floats; it never drops below one history or 256 frames. A short history needs no
    // more: its copy is a few frames, and the slack is memory of every layer of every
    // network in every instance.
    const int generous = std::min (std::max (4 * std::min (history, kGenerousSlack), kLeastSlack),
                                   kGenerousSlack / std::max (stride, 1));
    capacity = history + maxBlock + std::max ({ history, kLeastSlack, generous });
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

void HistoryBuffer::copyFrom (const HistoryBuffer& other) noexcept
{
    position = other.position;
    const std::size_t first = static_cast<std::size_t> (position - history) * stride;
    if (history > 0)
        std::memcpy (buffer.data() + first, other.buffer.data() + first, static_cast<std::size_t> (history) * stride * sizeof (float));
}
} // namespace nam
