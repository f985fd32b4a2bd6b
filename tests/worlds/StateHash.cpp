/*
 * Folds raw bytes into a running 64-bit hash, so the order of chained calls matters.
 */
#include "StateHash.h"

namespace tonewell::worlds::test
{
StateHash& StateHash::add (const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*> (data);
    for (size_t i = 0; i < size; ++i)
    {
        h ^= bytes[i];
        h *= 1099511628211ull;
    }
    return *this;
}
} // namespace tonewell::worlds::test
