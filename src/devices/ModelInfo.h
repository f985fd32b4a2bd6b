#pragma once

#include <cstdint>

namespace vardo::nam::detail
{
// What a model's JSON says about how it settles and rings, read without building it.
struct ModelInfo
{
    int prewarm = 0;             // samples of silence that settle a fresh network
    int tail = 0;                // extra drain samples: 2048 or 0
    bool recurrent = false;      // an LSTM somewhere inside
    std::uint32_t signature = 1; // hash of the architecture, never 0
};
} // namespace vardo::nam::detail
