#pragma once

#include <functional>
#include <string>

namespace tonewell::tuner
{
// The four per-product tuner preferences. Each reader keeps a process-wide cell per
// product name: the first call for a name asks `stored` for the saved value (under the
// cache's mutex), validates it and creates the cell; later calls return the same cell
// without asking again. A cell never moves, so callers may keep the reference; the
// tuner menu and setup panel write new values through it (message thread only).
//
// `stored` is the settings-store lookup with the documented fallback already applied
// (the processor side binds it to the product's settings store).

// Display mode: 0 needle, 1 strobe, 2 poly, 3 auto. Only 0 and 1 survive a restart.
int& readDisplay (const std::string& productName, const std::function<int()>& stored);

// Row index in the whole tuning table, looked up in the product's own group.
int& readTuning (const std::string& productName, bool bassGroup,
                 const std::function<std::string()>& storedId);

// Reference pitch of A in Hz, snapped to 432 or 436..445.
int& readReference (const std::string& productName, const std::function<int()>& stored);

// Detection floor in dBFS, snapped to -80, -70, -60 or -50.
int& readFloor (const std::string& productName, const std::function<int()>& stored);

// Validation of stored values, as the readers apply it.
int validDisplay (int stored) noexcept;
int snapReference (int stored) noexcept;
int snapFloor (int stored) noexcept;

constexpr int defaultReferenceHz = 440;
constexpr int defaultFloorDb = -60;
} // namespace tonewell::tuner
