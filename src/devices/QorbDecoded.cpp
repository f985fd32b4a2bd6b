/*
 * Finds the tensor behind a layer's "weights" index, and hands all tensors as views to
 * refillWeights to turn a config back into full weight lists.
 */
#include "devices/QorbDecoded.h"

#include "devices/QorbRefill.h"
#include "devices/QorbWeightWalk.h"

namespace qorb
{
const std::vector<float>* Decoded::weightsOf (const nlohmann::json& layer) const noexcept
{
    if (! layer.is_object())
        return nullptr;
    const auto found = layer.find ("weights");
    std::size_t index = 0;
    if (found == layer.end() || ! detail::tensorIndexOf (*found, tensors.size(), index))
        return nullptr;
    return &tensors[index];
}

bool Decoded::refill (nlohmann::json& target) const
{
    // Each view borrows a tensor's memory, so tensors must not change until refillWeights returns.
    std::vector<TensorView> views;
    views.reserve (tensors.size());
    for (const std::vector<float>& tensor : tensors)
        views.push_back ({ tensor.data(), tensor.size() });
    return refillWeights (target, views);
}
} // namespace qorb
