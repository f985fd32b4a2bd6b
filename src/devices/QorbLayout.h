#pragma once

#include <cstddef>
#include <cstdint>

namespace qorb::detail
{
// Where the parts of a container lie, after its header checks passed.
struct QorbLayout
{
    int version = 0;
    bool halfWidth = false; // 16-bit weights
    bool planes = false;    // weight block split into byte planes
    const char* config = nullptr;
    std::size_t configSize = 0;
    std::uint32_t tensorCount = 0;
    const unsigned char* sizeTable = nullptr; // tensorCount little-endian u32 sizes
    const unsigned char* weights = nullptr;
    std::uint64_t weightCount = 0; // K, the sum of the sizes

    // Which reader asks: unpack limits the file by its output limit, decode the weight count.
    enum class Reader
    {
        unpack,
        decode
    };

    // Runs the header checks; false refuses the container. `limit` is unpack's output
    // limit in bytes or decode's weight limit.
    bool read (const void* data, std::size_t size, Reader reader, std::size_t limit) noexcept;

    std::uint32_t tensorSize (std::uint32_t index) const noexcept;

    // Decodes weights [first, first + count) into out; false when one is not finite.
    bool decode (std::uint64_t first, std::uint64_t count, float* out) const noexcept;
};

std::uint16_t readU16 (const unsigned char* p) noexcept;
std::uint32_t readU32 (const unsigned char* p) noexcept;
} // namespace qorb::detail
