#pragma once

namespace tonewell::dsp
{
// What the amp stage runs between its gains and its EQ: the captured device, or a
// stand-in. Both calls come from the audio thread.
class AmpDevice
{
public:
    virtual ~AmpDevice() = default;

    // The device's delay in samples; the amp stage delays its dry path by the same.
    virtual int latencySamples() const noexcept = 0;

    // Processes n samples of the channels in place.
    virtual void process (float* const* channels, int channelCount, int n) noexcept = 0;
};
} // namespace tonewell::dsp
