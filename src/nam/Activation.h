#pragma once

#include "nam/AlignedBuffer.h"
#include "nam/Kernels.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace nam
{
// One activation function as a model file names it: "Name" or {"type": "Name", ...}.
class Activation
{
public:
    Activation() = default;
    Activation (const Activation& other) { *this = other; }
    Activation& operator= (const Activation& other)
    {
        params = other.params;
        slopes = other.slopes;
        paddedSlopes = other.paddedSlopes;
        params.rowSlopes = other.params.rowSlopes != nullptr ? paddedSlopes.data() : nullptr;
        return *this;
    }

    // Throws with a short message for an unknown name or a bad parameter.
    static Activation fromJson (const nlohmann::json& value, const std::string& where);
    static Activation identity() { return Activation(); }

    kernels::ActivationKind kind() const noexcept { return params.kind; }
    bool isIdentity() const noexcept { return params.kind == kernels::ActivationKind::Identity; }

    // Lays out PReLU's per-channel slopes for `rows` channels padded to rowsPadded; throws
    // when the slope list fits neither one slope nor one per channel.
    void prepare (int rows, int rowsPadded, const std::string& where);

    // Drops per-channel slopes past the first `rows` (a slimmed layer keeps its leading channels).
    void keepLeadingSlopes (int rows)
    {
        if (slopes.size() > 1 && static_cast<int> (slopes.size()) > rows)
            slopes.resize (static_cast<std::size_t> (rows));
    }

    // Valid after prepare(); refers to this object's slope storage.
    const kernels::ActivationParams& runtime() const noexcept { return params; }

private:
    kernels::ActivationParams params;
    std::vector<float> slopes;
    AlignedBuffer paddedSlopes;
};
} // namespace nam
