#pragma once

#include <cstdint>

namespace tonewell::dsp
{
// What the dynamics core is told to do; fields in the order the compressor fills them.
struct DynamicsSettings
{
    std::int32_t detectorMode = 1; // 1 mean square, 0 peak
    std::int32_t reserved = 0;
    double rmsWindowMs = 10.0;
    std::int32_t computerMode = 0; // GainComputer::Mode
    double thresholdDb = 0.0;
    double ratio = 1.0;
    double kneeDb = 0.0;
    double rangeDb = 60.0;
    double attackMs = 10.0;
    double releaseMs = 100.0;
    double makeupDb = 0.0;
    bool autoMakeup = false;
    double lookaheadMs = 0.0;
};
} // namespace tonewell::dsp
