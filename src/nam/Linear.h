#pragma once

#include "nam/DSP.h"
#include "nam/HistoryBuffer.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace nam
{
// "Linear": an FIR filter, y[t] = bias + Σ h[k]·x[t − k]. Each input channel drives the
// output channel of the same number; extra outputs stay silent.
class Linear : public DSP
{
public:
    struct Config
    {
        int receptiveField = 1;
        bool bias = false;
        int inChannels = 1;
        int outChannels = 1;
    };

    static Config parseConfig (const nlohmann::json& config);
    static std::size_t weightCount (const Config& config);

    // Throws when the weight count is not exactly right.
    Linear (const Config& config, const std::vector<float>& weights, double expectedSampleRate);

    void SetMaxBufferSize (int maxBufferSize) override;

protected:
    void processFrames (const float* const* input, float* const* output, int numFrames) noexcept override;

private:
    Config config;
    AlignedBuffer taps;
    float biasValue = 0.0f;
    std::vector<HistoryBuffer> histories;
};
} // namespace nam
