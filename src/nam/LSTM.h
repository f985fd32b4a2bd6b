#pragma once

#include "nam/DSP.h"
#include "nam/Kernels.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace nam
{
// "LSTM": stacked LSTM layers and a linear head, one sample at a time. The state starts
// from the file's h0/c0 and is never cleared: Reset() and prewarm() run on from it.
class LSTM : public DSP
{
public:
    struct Config
    {
        int numLayers = 1;
        int inputSize = 1;
        int hiddenSize = 1;
        int inChannels = 1;
        int outChannels = 1;
    };

    static Config parseConfig (const nlohmann::json& config);
    static std::size_t weightCount (const Config& config);

    // Throws when the weight count is not exactly right.
    LSTM (const Config& config, const std::vector<float>& weights, double expectedSampleRate);

    // Half a second at the trained rate; 1 when the rate is unknown.
    int GetPrewarmSamples() const noexcept override;
    void SetMaxBufferSize (int maxBufferSize) override;
    bool StateMatches (const DSP& other) const noexcept override;

protected:
    void copyState (const DSP& other) noexcept override;
    void processFrames (const float* const* input, float* const* output, int numFrames) noexcept override;

private:
    struct Layer
    {
        AlignedBuffer weights;
        AlignedBuffer bias;
        AlignedBuffer hidden;
        AlignedBuffer cell;
    };

    Config config;
    int hiddenPadded = 8;
    int inputPadded = 8;
    int outputPadded = 8;
    std::vector<Layer> layers;
    std::vector<kernels::LstmLayer> runLayers;
    AlignedBuffer headWeights;
    AlignedBuffer headBias;
    AlignedBuffer gates;
    AlignedBuffer inputFrames;
    AlignedBuffer outputFrames;
};
} // namespace nam
