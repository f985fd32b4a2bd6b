/*
 * Checks a container in place and decodes its weights without allocating. read walks the header,
 * config, size table and weight block in file order, comparing each length with the bytes that
 * remain before it moves on, and leaves pointers into the caller's data. tensorSize and decode
 * rely on those pointers, so they need a successful read first, and the data must stay alive and
 * unchanged as long as the layout is used.
 */
#include "devices/QorbLayout.h"

#include "devices/QorbHalf.h"

#include <cstring>

namespace qorb::detail
{
namespace
{
constexpr unsigned char magic[4] = { 'Q', 'O', 'R', 'B' };

bool finiteBits (std::uint32_t bits) noexcept
{
    return (bits & 0x7f800000u) != 0x7f800000u;
}

float floatOf (std::uint32_t bits) noexcept
{
    float value;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}
} // namespace

std::uint16_t readU16 (const unsigned char* p) noexcept
{
    return static_cast<std::uint16_t> (p[0] | (p[1] << 8));
}

std::uint32_t readU32 (const unsigned char* p) noexcept
{
    // Widening each byte first keeps the shift by 24 out of signed int, where a top byte of 0x80
    // or more would not fit.
    return static_cast<std::uint32_t> (p[0]) | (static_cast<std::uint32_t> (p[1]) << 8)
           | (static_cast<std::uint32_t> (p[2]) << 16) | (static_cast<std::uint32_t> (p[3]) << 24);
}

// A false return can leave the fields partly filled, so they count only after true.
bool QorbLayout::read (const void* data, std::size_t size, Reader reader, std::size_t limit) noexcept
{
    const auto* bytes = static_cast<const unsigned char*> (data);
    if (bytes == nullptr || size < 4 || std::memcmp (bytes, magic, 4) != 0 || size < 8)
        return false;

    version = bytes[4];
    if ((version != 1 && version != 2) || bytes[5] != 0 || bytes[6] > 1)
        return false;
    halfWidth = bytes[6] == 1;
    planes = (bytes[7] & 1) != 0;

    std::size_t header = 8;
    if (version == 2)
    {
        if (size < 10 || 10 + static_cast<std::size_t> (readU16 (bytes + 8)) > size)
            return false;
        header = 10 + readU16 (bytes + 8);
    }

    const std::size_t rest = size - header;
    // Compared by subtraction, since limit + 4096 could wrap for a very large limit.
    if (reader == Reader::unpack && rest > limit && rest - limit > 4096)
        return false;

    std::size_t at = header;
    if (size - at < 4)
        return false;
    configSize = readU32 (bytes + at);
    at += 4;
    if (configSize > size - at)
        return false;
    config = reinterpret_cast<const char*> (bytes + at);
    at += configSize;
    if (size - at < 4)
        return false;
    tensorCount = readU32 (bytes + at);
    at += 4;
    // The product is taken in 64 bits because a count near 2^32 times 4 would wrap a 32-bit
    // size_t.
    if (static_cast<std::uint64_t> (tensorCount) * 4 > size - at)
        return false;
    sizeTable = bytes + at;
    at += static_cast<std::size_t> (tensorCount) * 4;

    const std::size_t width = halfWidth ? 2 : 4;
    const std::size_t blockBytes = size - at;
    const std::uint64_t available = blockBytes / width;
    weightCount = 0;
    for (std::uint32_t t = 0; t < tensorCount; ++t)
    {
        const std::uint64_t count = tensorSize (t);
        if (reader == Reader::decode && count > available - weightCount)
            return false;
        if (weightCount + count < weightCount)
            return false;
        weightCount += count;
    }
    // The sizes must use up the block exactly: 10 bytes of 16-bit weights hold 5, so sizes 2 and 3
    // pass while 2 and 2 are refused.
    if (blockBytes % width != 0 || weightCount != available)
        return false;
    if (reader == Reader::decode && weightCount > limit)
        return false;
    weights = bytes + at;
    return true;
}

std::uint32_t QorbLayout::tensorSize (std::uint32_t index) const noexcept
{
    return readU32 (sizeTable + 4 * static_cast<std::size_t> (index));
}

bool QorbLayout::decode (std::uint64_t first, std::uint64_t count, float* out) const noexcept
{
    const std::uint64_t k = weightCount;
    bool finite = true;
    if (halfWidth)
    {
        // Planes hold all low bytes, then all high bytes: with K = 5, weight 2 takes bytes 2 and
        // 7. Unsplit, it takes bytes 4 and 5.
        const unsigned char* low = planes ? weights + first : nullptr;
        const unsigned char* high = planes ? weights + k + first : nullptr;
        const unsigned char* pairs = weights + 2 * first;
        for (std::uint64_t i = 0; i < count; ++i)
        {
            const auto half = planes ? static_cast<std::uint16_t> (low[i] | (high[i] << 8)) : readU16 (pairs + 2 * i);
            // An exponent of all ones is infinity or NaN. The loop still runs to the end, so out
            // is filled even when the result is false.
            finite &= (half & 0x7c00u) != 0x7c00u;
            out[i] = halfToFloat (half);
        }
        return finite;
    }
    if (planes)
    {
        const unsigned char* b0 = weights + first;
        const unsigned char* b1 = b0 + k;
        const unsigned char* b2 = b1 + k;
        const unsigned char* b3 = b2 + k;
        for (std::uint64_t i = 0; i < count; ++i)
        {
            const std::uint32_t bits = static_cast<std::uint32_t> (b0[i]) | (static_cast<std::uint32_t> (b1[i]) << 8)
                                       | (static_cast<std::uint32_t> (b2[i]) << 16)
                                       | (static_cast<std::uint32_t> (b3[i]) << 24);
            finite &= finiteBits (bits);
            out[i] = floatOf (bits);
        }
        return finite;
    }
    const unsigned char* quads = weights + 4 * first;
    for (std::uint64_t i = 0; i < count; ++i)
    {
        const std::uint32_t bits = readU32 (quads + 4 * i);
        finite &= finiteBits (bits);
        out[i] = floatOf (bits);
    }
    return finite;
}
} // namespace qorb::detail
