/*
 * Delays samples in place through one ring per channel, with a write index that the channels
 * share.
 */
#include "devices/StageDelay.h"

#include <algorithm>

namespace tonewell::dsp
{
void StageDelay::prepare (int capacity)
{
    // One slot more than the longest delay, since process writes before it reads; otherwise the
    // longest delay would read back the sample just written.
    size = std::max (0, capacity) + 1;
    for (auto& ring : rings)
        ring.assign (static_cast<std::size_t> (size), 0.0f);
    write = 0;
}

void StageDelay::clear() noexcept
{
    for (auto& ring : rings)
        std::fill (ring.begin(), ring.end(), 0.0f);
    write = 0;
}

void StageDelay::process (float* const* channels, int channelCount, int n, int delay) noexcept
{
    delay = std::min (delay, size - 1);
    if (delay <= 0 || n <= 0)
        return;
    const int count = std::min (channelCount, maxChannels);
    for (int c = 0; c < count; ++c)
    {
        float* ring = rings[c].data();
        float* x = channels[c];
        int w = write;
        // With size 4, delay 3 and w at 1, r becomes 2.
        int r = w - delay < 0 ? w - delay + size : w - delay;
        for (int i = 0; i < n; ++i)
        {
            ring[w] = x[i];
            x[i] = ring[r];
            w = w + 1 == size ? 0 : w + 1;
            r = r + 1 == size ? 0 : r + 1;
        }
    }
    write = (write + n) % size;
}
} // namespace tonewell::dsp
