/*
 * Delays up to two channels through rings that share one write index. process() stores each sample
 * and reads another a fixed distance behind it, after limiting the piece and the latency to what
 * prepare() sized.
 */
#include "chain/DryRing.h"

#include <algorithm>
#include <cmath>

namespace tonewell::dsp
{
void DryRing::prepare (double sampleRate, int maxBlock)
{
    blockCapacity = std::max (0, maxBlock);
    const double halfSecond = sampleRate > 0.0 ? std::ceil (0.5 * sampleRate) : 0.0;
    ringLength = std::max (2, static_cast<int> (halfSecond) + blockCapacity);
    for (int c = 0; c < channels; ++c)
    {
        ring[c].assign (static_cast<size_t> (ringLength), 0.0f);
        out[c].assign (static_cast<size_t> (blockCapacity), 0.0f);
    }
    write = 0;
}

void DryRing::process (const float* const* input, int channelCount, int n, int latency) noexcept
{
    const int count = input != nullptr ? std::clamp (channelCount, 0, channels) : 0;
    const int samples = std::clamp (n, 0, blockCapacity);
    const int d = std::clamp (latency, 0, ringLength - 1);

    for (int c = 0; c < count; ++c)
    {
        float* r = ring[c].data();
        float* o = out[c].data();
        const float* x = input[c];
        int w = write;
        // In a ring of 10 with the write index at 2, a latency of 5 gives -3, which wraps to 7.
        int readAt = write - d < 0 ? write - d + ringLength : write - d;
        for (int i = 0; i < samples; ++i)
        {
            r[w] = x[i]; // written first, so a delay of 0 passes the sample through
            o[i] = r[readAt];
            w = w + 1 == ringLength ? 0 : w + 1;
            readAt = readAt + 1 == ringLength ? 0 : readAt + 1;
        }
    }
    // Moved once, after the loop, so both channels start at the same index; it also advances when
    // there is no input.
    write = (write + samples) % ringLength;
}
} // namespace tonewell::dsp
