#pragma once

namespace tonewell::dsp
{
// The host's input beyond a ceiling no real signal reaches (+36 dBFS), NaN and ±Inf: a broken
// signal, taken as silence before any stage hears it, so that no filter, compressor, delay or
// reverb keeps any of it. A loud real signal below the ceiling passes untouched. Audio
// thread; no state.
class InputCeiling
{
public:
    static constexpr float ceiling = 63.0957344f; // +36 dBFS

    // Whether any of the n samples lies beyond the ceiling or is not a number.
    static bool exceeded (const float* samples, int n) noexcept;

    // Zeroes every such sample of the channels (null channels are skipped); returns how many
    // there were. One pass over each channel; the repair pass only for a channel that needs it.
    static int repair (float* const* channels, int channelCount, int n) noexcept;
};
} // namespace tonewell::dsp
