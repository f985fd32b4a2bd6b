/*
 * Reads the loop at the truncated position; that position is passed in and returned, so nothing is
 * kept between calls and playback can continue across blocks.
 */
#include "chain/DemoPlayback.h"

#include <algorithm>

namespace tonewell::dsp
{
double DemoPlayback::stepFor (double fileRate, double deviceRate) noexcept
{
    return fileRate > 0.0 && deviceRate > 0.0 ? fileRate / deviceRate : 1.0;
}

double DemoPlayback::play (float* const* channels, int channelCount, int n, const float* const* loop, int loopChannels,
                           int loopLength, double position, double step) noexcept
{
    if (loopLength <= 0 || loopChannels <= 0)
        return position;

    const double length = static_cast<double> (loopLength);
    for (int i = 0; i < n; ++i)
    {
        const int frame = static_cast<int> (position) % loopLength;
        for (int ch = 0; ch < channelCount; ++ch)
            channels[ch][i] = loop[std::min (ch, loopChannels - 1)][frame];
        position += step;
        // With 4 frames, 3.5 plus a step of 1 gives 4.5, which wraps to 0.5 and keeps the
        // fraction.
        if (position >= length)
            position -= length;
    }
    return position;
}
} // namespace tonewell::dsp
