#pragma once

#include <optional>
#include <string>

namespace nam
{
// What a model file says about itself besides its network: its format version, the rate
// it was trained at (≤ 0 when unknown) and the optional levels in "metadata".
struct ModelMetadata
{
    std::string version;
    double expected_sample_rate = -1.0;
    std::optional<double> loudness;
    std::optional<double> input_level;
    std::optional<double> output_level;
};
} // namespace nam
