#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Writer of QORB containers, the packed form of a NAM model that the captured-device
// reader loads.
namespace qorb
{
struct PackOptions
{
    bool bytePlanes = false; // weight bytes split into planes
    std::map<std::string, std::string> metadata; // merged into the model's "metadata" and the header
    std::uint8_t width = 0; // 0: 32-bit float weights, 1: 16-bit float weights
};

// Packs a NAM model text (UTF-8, `size` bytes). Returns the container, or an empty vector
// for a text that cannot be packed: nested too deep, not one strict JSON value, already
// packed, a weight that is not finite at the chosen width, bad options, or parts too large
// for the format's 32-bit counts. Throws only std::bad_alloc.
std::vector<std::uint8_t> pack (const void* json, std::size_t size, const PackOptions& options);
} // namespace qorb
