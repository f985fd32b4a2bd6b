#pragma once

#include <array>

namespace tonewell
{
// One factory cabinet impulse response: the folder it sits in below "IRs", the title the
// user sees and its WAV file. Files are found by name: the numbers inside a group have gaps.
struct FactoryIr
{
    const char* group;
    const char* title;
    const char* file;
};

inline constexpr int factoryIrCount = 31;

// The factory cabinet IRs; the `cab_ir` parameter selects a row by index.
extern const std::array<FactoryIr, factoryIrCount> factoryIrTable;
} // namespace tonewell
