#pragma once

#include <cstddef>
#include <cstdint>

namespace tonewell::solvane
{
// A growable byte buffer whose storage is an anonymous private memory mapping, so that large
// cabin pictures go back to the system as soon as the buffer is released. Growth copies the
// old bytes into a new mapping of max(need, twice the old capacity). Used by one thread at a
// time; not copyable.
class MappedBytes
{
public:
    MappedBytes() = default;
    ~MappedBytes();
    MappedBytes (MappedBytes&& other) noexcept;
    MappedBytes& operator= (MappedBytes&& other) noexcept;
    MappedBytes (const MappedBytes&) = delete;
    MappedBytes& operator= (const MappedBytes&) = delete;

    // Sets the size, growing the mapping when needed; bytes added at the end are zero.
    // False, with the buffer as it was, when the system refuses the mapping.
    bool resize (std::size_t bytes);

    // Unmaps the storage; the buffer is empty afterwards.
    void release();

    std::uint8_t* data() { return bytes; }
    const std::uint8_t* data() const { return bytes; }
    std::size_t size() const { return used; }
    std::size_t capacity() const { return mapped; }

    // Tests: the next n mappings fail as if memory were exhausted.
    static void refuseNextMappings (int n);

private:
    std::uint8_t* bytes = nullptr;
    std::size_t used = 0, mapped = 0;
};
} // namespace tonewell::solvane
