#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <vector>

namespace qorb
{
// One tensor's weights, wherever they are kept.
struct TensorView
{
    const float* data = nullptr;
    std::size_t size = 0;
};

// Puts the tensors back into a container's config: every "weights" key holding a JSON
// integer becomes the list of that tensor's values (widened to double). False when an
// index is negative or not below the tensor count.
bool refillWeights (nlohmann::json& document, const std::vector<TensorView>& tensors);
} // namespace qorb
