/*
 * Swaps each tensor index in a config for the tensor's numbers, using a callback that
 * walkWeightIndices runs on every "weights" integer.
 */
#include "devices/QorbRefill.h"

#include "devices/QorbWeightWalk.h"

namespace qorb
{
bool refillWeights (nlohmann::json& document, const std::vector<TensorView>& tensors)
{
    auto fill = [&tensors] (nlohmann::json& value) {
        std::size_t index = 0;
        if (! detail::tensorIndexOf (value, tensors.size(), index))
            return false;
        const TensorView& tensor = tensors[index];
        nlohmann::json list = nlohmann::json::array();
        auto& items = list.get_ref<nlohmann::json::array_t&>();
        items.reserve (tensor.size);
        for (std::size_t i = 0; i < tensor.size; ++i)
            items.emplace_back (static_cast<double> (tensor.data[i]));
        value = std::move (list);
        return true;
    };
    // A bad index stops the walk, but the keys visited before it stay filled, so false can leave
    // document partly converted.
    return detail::walkWeightIndices (document, fill);
}
} // namespace qorb
