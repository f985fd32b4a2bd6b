#pragma once

#include <chrono>
#include <cstdint>

namespace vardo::appkit
{
// A monotonic tick counter with a known rate, for load figures and stage timing.
struct MonotonicClock
{
    static std::int64_t ticks() noexcept
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    static constexpr double ticksPerSecond() noexcept { return 1.0e9; }
};
} // namespace vardo::appkit
