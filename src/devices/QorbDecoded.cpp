#include "devices/QorbDecoded.h"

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
    auto fill = [this] (nlohmann::json& value) {
        std::size_t index = 0;
        if (! detail::tensorIndexOf (value, tensors.size(), index))
            return false;
        const std::vector<float>& tensor = tensors[index];
        nlohmann::json list = nlohmann::json::array();
        auto& items = list.get_ref<nlohmann::json::array_t&>();
        items.reserve (tensor.size());
        for (const float w : tensor)
            items.emplace_back (static_cast<double> (w));
        value = std::move (list);
        return true;
    };
    return detail::walkWeightIndices (target, fill);
}
} // namespace qorb
