#pragma once

#include "nam/DSP.h"
#include "nam/HistoryBuffer.h"
#include "nam/PartitionedFir.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

namespace nam
{
// "Linear": an FIR filter, y[t] = bias + Σ h[k]·x[t − k]. Each input channel drives the
// output channel of the same number; extra outputs stay silent. A long filter runs its
// first taps directly and the rest by FFT (PartitionedFir).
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
    bool StateMatches (const DSP& other) const noexcept override;

protected:
    void copyState (const DSP& other) noexcept override;
    void processFrames (const float* const* input, float* const* output, int numFrames) noexcept override;

private:
    // From this many taps on, the taps past the first PartitionedFir::kPartition run by FFT.
    static constexpr int kLongFilter = 4 * PartitionedFir::kPartition;

    Config config;
    AlignedBuffer taps;
    int directTaps = 1;
    float biasValue = 0.0f;
    std::vector<HistoryBuffer> histories;
    std::vector<std::unique_ptr<PartitionedFir>> lateTaps; // one per channel of a long filter
};
} // namespace nam
