#pragma once

namespace tonewell::dsp
{
// The static curve of the dynamics core: level in dB in, gain change in dB out.
class GainComputer
{
public:
    enum Mode
    {
        downwardCompressor = 0,
        upwardCompressor = 1,
        downwardExpander = 2
    };

    int mode = downwardCompressor;
    double thresholdDb = 0.0;
    double ratio = 1.0;
    double kneeDb = 0.0;
    double rangeDb = 0.0;

    // Soft-knee overshoot: 0 below the knee, the overshoot above it, a parabola inside.
    static double knee (double overshoot, double width) noexcept;

    // Gain change for a level, limited to +-range; NaN gives 0.
    double gainDb (double levelDb) const noexcept;
};
} // namespace tonewell::dsp
