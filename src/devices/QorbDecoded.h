#pragma once

#include <nlohmann/json.hpp>

#include <vector>

namespace qorb
{
// A container read into its parsed config and its weight tensors. The config's
// "weights" keys still hold tensor indices.
struct Decoded
{
    nlohmann::json config;
    std::vector<std::vector<float>> tensors;
    bool ok = false;

    // The tensor that layer's "weights" key names; null when layer is not an object, has no
    // integer "weights" key, or the index is out of range.
    const std::vector<float>* weightsOf (const nlohmann::json& layer) const noexcept;

    // Puts the tensors back into every integer "weights" key of config; false when an
    // index was invalid.
    bool refill (nlohmann::json& config) const;
};
} // namespace qorb
