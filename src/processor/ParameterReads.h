#pragma once

#include <atomic>
#include <limits>

// Reads of the raw parameter values that the stages' settings are made from. Any thread;
// relaxed loads, since each value stands alone.
namespace tonewell::parameterreads
{
constexpr auto relaxed = std::memory_order_relaxed;

// Read for a parameter the product does not have, where the setting keeps its own default.
constexpr float absent = std::numeric_limits<float>::quiet_NaN();

// The parameter's value, or the fallback when the product has no such parameter.
inline float valueOr (const std::atomic<float>* parameter, float fallback) noexcept
{
    return parameter != nullptr ? parameter->load (relaxed) : fallback;
}

// Whether the switch parameter is on, or the fallback when the product has no such switch.
inline bool switchOn (const std::atomic<float>* parameter, bool fallback) noexcept
{
    return parameter != nullptr ? parameter->load (relaxed) > 0.5f : fallback;
}
} // namespace tonewell::parameterreads
