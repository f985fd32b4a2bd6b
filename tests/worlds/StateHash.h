#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tonewell::worlds::test
{
// FNV-1a over raw bytes: equal state gives an equal hash on every run.
class StateHash
{
public:
    StateHash& add (const void* data, size_t size);
    template <typename T> StateHash& add (const T& value) { return add (&value, sizeof value); }
    template <typename T> StateHash& add (const std::vector<T>& values)
    {
        return add (values.data(), values.size() * sizeof (T));
    }
    uint64_t value() const { return h; }

private:
    uint64_t h = 1469598103934665603ull;
};
} // namespace tonewell::worlds::test
