/*
 * Lays the channels end to end in one block, so the pointers hold until the next change of size.
 */
#include "chain/DryScratch.h"

#include <algorithm>

namespace tonewell
{
void DryScratch::prepare (int channels, int samples)
{
    const int c = std::max (0, channels);
    const int n = std::max (0, samples);
    if (c == channelCount && n == sampleCount && ! pointers.empty())
        return;

    storage.assign (static_cast<size_t> (c) * static_cast<size_t> (n), 0.0f);
    // At least one entry, so a zero-channel setup also counts as prepared above.
    pointers.assign (static_cast<size_t> (std::max (c, 1)), nullptr);
    for (int ch = 0; ch < c; ++ch)
        pointers[static_cast<size_t> (ch)] = storage.data() + static_cast<size_t> (ch) * static_cast<size_t> (n);
    channelCount = c;
    sampleCount = n;
}
} // namespace tonewell
