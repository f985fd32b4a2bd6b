/*
 * Runs each channel through its own ring, swapping every new sample for the one written `delay`
 * samples earlier. All rings start a block at the same write index, which moves on only after the
 * last channel.
 */
#include "chain/LimiterBypassDelay.h"

#include <algorithm>

namespace tonewell::dsp
{
void LimiterBypassDelay::prepare (int channels, int latency)
{
    rings.assign ((size_t) std::max (0, channels), std::vector<float> ((size_t) std::max (1, latency), 0.0f));
    holding.assign (rings.size(), 0);
    delay = std::max (0, latency);
    writeIndex = 0;
}

void LimiterBypassDelay::process (const float* const* in, float* const* out, int channelCount, int n) noexcept
{
    if (n < 1)
        return;
    // The holding flag makes the clearing happen once per absence rather than in every block.
    for (size_t c = (size_t) std::max (0, channelCount); c < rings.size(); ++c)
        if (holding[c] != 0)
        {
            std::fill (rings[c].begin(), rings[c].end(), 0.0f);
            holding[c] = 0;
        }
    for (int c = 0; c < channelCount; ++c)
    {
        if (c >= (int) rings.size() || delay == 0)
        {
            if (out != nullptr && out[c] != in[c])
                std::copy (in[c], in[c] + n, out[c]);
            continue;
        }
        holding[(size_t) c] = 1;
        float* ring = rings[(size_t) c].data();
        int index = writeIndex;
        for (int i = 0; i < n; ++i)
        {
            // Input is read before the output is written, so in-place buffers work.
            const float x = in[c][i];
            const float delayed = ring[index];
            ring[index] = x;
            if (out != nullptr)
                out[c][i] = delayed;
            index = index + 1 == delay ? 0 : index + 1;
        }
    }
    // Matches where the loop stopped: with delay 3, index 2 and n = 4 it writes 2, 0, 1, 2 and the
    // next index is 0.
    if (delay > 0)
        writeIndex = (int) ((writeIndex + (long long) n) % delay);
}
} // namespace tonewell::dsp
