#pragma once

#include "nam/DSP.h"
#include "nam/SlimmableModel.h"
#include "nam/WaveNet.h"
#include "nam/WaveNetConfig.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace nam
{
// A WaveNet whose layer arrays can run with fewer channels. A size change builds the
// narrower network off the audio thread, resets it, and process() swaps it in at its next
// call; the replaced network is freed by the next size change or the destructor, never on
// the audio thread.
class SlimmableWaveNet : public DSP, public SlimmableModel
{
public:
    // Builds the condition model each network needs (null when there is none).
    using ConditionFactory = std::function<std::unique_ptr<DSP>()>;

    SlimmableWaveNet (const WaveNetConfig& config, std::vector<float> weights, double expectedSampleRate,
                      ConditionFactory makeCondition);
    ~SlimmableWaveNet() override;

    void SetSlimmableSize (double size) override;

    void Reset (double sampleRate, int maxBufferSize) override;
    // The active network's count (the library this replaces reported 0 here, which let a
    // host skip prewarming a model that needs it).
    int GetPrewarmSamples() const noexcept override;
    void SetMaxBufferSize (int maxBufferSize) override;
    bool StateMatches (const DSP& other) const noexcept override;

protected:
    void copyState (const DSP& other) noexcept override;
    void processFrames (const float* const* input, float* const* output, int numFrames) noexcept override;

private:
    std::unique_ptr<WaveNet> build (double size) const;
    void adoptPending() noexcept;
    void freeRetired() noexcept;

    WaveNetConfig config;
    std::vector<float> weights;
    ConditionFactory makeCondition;
    std::unique_ptr<WaveNet> current;
    std::atomic<WaveNet*> pending { nullptr };
    std::atomic<WaveNet*> retired { nullptr };
    double resetRate = 48000.0;
    int resetBlock = 0;
};
} // namespace nam
