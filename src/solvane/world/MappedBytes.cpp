/*
 * Keeps one mapping per buffer: mapped is its length, used the part in use, and bytes is null
 * exactly when mapped is 0. Growth maps new storage before it unmaps the old, while shrinking
 * lowers only used and keeps the mapping.
 */
#include "solvane/world/MappedBytes.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

namespace tonewell::solvane
{
namespace
{
std::atomic<int> refusals { 0 };

void* mapBytes (std::size_t bytes)
{
    // Takes one refusal off the counter atomically; when another thread changes it first, the
    // count is loaded again, so two threads cannot spend the same refusal.
    for (int left = refusals.load(); left > 0; left = refusals.load())
        if (refusals.compare_exchange_weak (left, left - 1))
            return nullptr;
    void* p = ::mmap (nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}
} // namespace

void MappedBytes::refuseNextMappings (int n) { refusals.store (std::max (0, n)); }

MappedBytes::~MappedBytes() { release(); }

MappedBytes::MappedBytes (MappedBytes&& other) noexcept
    : bytes (std::exchange (other.bytes, nullptr)), used (std::exchange (other.used, 0)),
      mapped (std::exchange (other.mapped, 0))
{
}

MappedBytes& MappedBytes::operator= (MappedBytes&& other) noexcept
{
    // Without this test a self-move would unmap the storage it is about to keep.
    if (this != &other)
    {
        release();
        bytes = std::exchange (other.bytes, nullptr);
        used = std::exchange (other.used, 0);
        mapped = std::exchange (other.mapped, 0);
    }
    return *this;
}

bool MappedBytes::resize (std::size_t need)
{
    if (need > mapped)
    {
        const std::size_t grown = std::max (need, mapped * 2);
        auto* fresh = static_cast<std::uint8_t*> (mapBytes (grown));
        if (fresh == nullptr)
            return false;
        // A fresh anonymous mapping reads as zeros: only the old bytes need copying.
        if (used > 0)
            std::memcpy (fresh, bytes, used);
        if (bytes != nullptr)
            ::munmap (bytes, mapped);
        bytes = fresh;
        mapped = grown;
    }
    else if (need > used)
        std::memset (bytes + used, 0, need - used);
    // After a shrink the old bytes stay beyond used, which is why the branch above clears them
    // when the size rises again.
    used = need;
    return true;
}

void MappedBytes::release()
{
    if (bytes != nullptr)
        ::munmap (bytes, mapped);
    bytes = nullptr;
    used = mapped = 0;
}
} // namespace tonewell::solvane
