#pragma once

#include "nam/DSP.h"
#include "nam/SlimmableModel.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <memory>
#include <vector>

namespace nam::container
{
struct Submodel
{
    double max_value = 1.0;
    std::unique_ptr<DSP> network;
};

// "SlimmableContainer": several mono models of rising size; the slimmable size picks one.
class ContainerModel : public DSP, public SlimmableModel
{
public:
    struct Config
    {
        struct Entry
        {
            double maxValue = 1.0;
            nlohmann::json model;
        };
        std::vector<Entry> submodels;
    };

    static Config parseConfig (const nlohmann::json& config, double expectedSampleRate);

    // Throws for an empty list, max values that do not rise or end below 1, a submodel
    // that is not mono, or one whose stated rate differs from expectedSampleRate.
    ContainerModel (std::vector<Submodel> submodels, double expectedSampleRate);

    // Picks the first submodel whose max value is above size, else the last.
    void SetSlimmableSize (double size) override;
    int ActiveSubmodel() const noexcept { return active.load (std::memory_order_acquire); }

    void Reset (double sampleRate, int maxBufferSize) override;
    int GetPrewarmSamples() const noexcept override;
    void SetMaxBufferSize (int maxBufferSize) override;
    bool StateMatches (const DSP& other) const noexcept override;

protected:
    void copyState (const DSP& other) noexcept override;
    void processFrames (const float* const* input, float* const* output, int numFrames) noexcept override;

private:
    std::vector<Submodel> submodels;
    std::atomic<int> active { 0 };
    double resetRate = 48000.0;
    int resetBlock = 0;
};
} // namespace nam::container
