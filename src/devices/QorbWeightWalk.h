#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>

namespace qorb::detail
{
// Visits, depth first, every "weights" key of a document that holds a JSON integer (a
// tensor index); every other value is walked in turn. onIndex (value) returns false to
// stop the walk, which then returns false. Recursion depth is bounded by the nesting
// guard that runs before parsing.
template <class Json, class OnIndex>
bool walkWeightIndices (Json& value, OnIndex& onIndex)
{
    if (value.is_array())
    {
        for (auto& element : value)
            if (! walkWeightIndices (element, onIndex))
                return false;
        return true;
    }
    if (! value.is_object())
        return true;
    for (auto it = value.begin(); it != value.end(); ++it)
    {
        auto& member = it.value();
        if (it.key() == "weights" && member.is_number_integer())
        {
            if (! onIndex (member))
                return false;
        }
        else if (! walkWeightIndices (member, onIndex))
        {
            return false;
        }
    }
    return true;
}

// The tensor index an integer value names, or false when it is negative or not below count.
inline bool tensorIndexOf (const nlohmann::json& value, std::size_t count, std::size_t& index) noexcept
{
    if (value.is_number_unsigned())
    {
        const auto v = value.get<std::uint64_t>();
        if (v >= count)
            return false;
        index = static_cast<std::size_t> (v);
        return true;
    }
    if (! value.is_number_integer())
        return false;
    const auto v = value.get<std::int64_t>();
    if (v < 0 || static_cast<std::uint64_t> (v) >= count)
        return false;
    index = static_cast<std::size_t> (v);
    return true;
}
} // namespace qorb::detail
