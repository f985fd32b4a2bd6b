#pragma once

#include "nam/Activation.h"
#include "nam/DSP.h"
#include "nam/HistoryBuffer.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace nam
{
// "ConvNet": blocks of a two-tap dilated causal convolution, optional batch norm and an
// activation, then a linear head.
class ConvNet : public DSP
{
public:
    struct Config
    {
        int channels = 1;
        std::vector<int> dilations;
        bool batchnorm = false;
        Activation activation;
        int groups = 1;
        int inChannels = 1;
        int outChannels = 1;
    };

    static Config parseConfig (const nlohmann::json& config);
    static std::size_t weightCount (const Config& config);

    // Throws when the weight count is not exactly right.
    ConvNet (const Config& config, const std::vector<float>& weights, double expectedSampleRate);

    int GetPrewarmSamples() const noexcept override;
    void SetMaxBufferSize (int maxBufferSize) override;
    bool StateMatches (const DSP& other) const noexcept override;

protected:
    void copyState (const DSP& other) noexcept override;
    void processFrames (const float* const* input, float* const* output, int numFrames) noexcept override;

private:
    struct Block
    {
        int inputs = 1;
        int dilation = 1;
        AlignedBuffer weights; // two taps
        AlignedBuffer bias;
        HistoryBuffer input;
    };

    Config config;
    int channelsPadded = 8;
    int outputPadded = 8;
    std::vector<Block> blocks;
    AlignedBuffer headWeights;
    AlignedBuffer headBias;
    AlignedBuffer last;
    AlignedBuffer outputFrames;
};
} // namespace nam
