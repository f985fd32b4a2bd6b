#pragma once

#include "nam/DSP.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

namespace nam_test
{
// A plain double-precision WaveNet evaluator written straight from the file format, one
// sample at a time, for checking the real evaluator on models without reference output.
// Slow on purpose: no padding, no fusing, no shared code with src/nam.
class SlowWaveNet
{
public:
    explicit SlowWaveNet (const nlohmann::json& model);
    ~SlowWaveNet();

    int prewarmSamples() const { return prewarm; }
    int inputs() const { return inChannels; }
    // One sample of every input channel in, one of every output channel out.
    std::vector<double> step (const std::vector<double>& input);

private:
    struct Activation;
    struct Matrix;
    struct Conv;
    struct Film;
    struct Layer;
    struct Array;

    std::vector<double> condition (const std::vector<double>& input);

    int inChannels = 1;
    int prewarm = 1;
    std::vector<std::unique_ptr<Array>> arrays;
    std::vector<std::unique_ptr<Conv>> headConvs;
    std::unique_ptr<Activation> headActivation;
    double headScale = 1.0;
    std::unique_ptr<SlowWaveNet> slowCondition;
    std::unique_ptr<nam::DSP> otherCondition;
};
} // namespace nam_test
