#pragma once

namespace tonewell::dsp
{
// Plays a demo loop in place of the input: every buffer channel takes the loop's channel
// of the same index (the last one where the loop has fewer), frame by frame at `step`
// frames per sample, without interpolation, wrapping at the loop's end. With no buffer
// channels the position still advances.
struct DemoPlayback
{
    // The read step: file rate over device rate when both are known, else 1.
    static double stepFor (double fileRate, double deviceRate) noexcept;

    // Returns the new read position.
    static double play (float* const* channels, int channelCount, int n, const float* const* loop, int loopChannels,
                        int loopLength, double position, double step) noexcept;
};
} // namespace tonewell::dsp
