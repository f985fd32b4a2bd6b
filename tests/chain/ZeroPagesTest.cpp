#include "chain/ZeroPages.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <vector>

using tonewell::dsp::ZeroPages;

namespace
{
// Pages of [first, first + count) floats that are backed by memory now.
size_t residentPages (const ZeroPages& pages, size_t first, size_t count)
{
    const auto pageSize = (size_t) sysconf (_SC_PAGESIZE);
    auto* begin = reinterpret_cast<char*> (const_cast<float*> (pages.data() + first));
    std::vector<unsigned char> flags ((count * sizeof (float) + pageSize - 1) / pageSize);
    if (mincore (begin, count * sizeof (float), flags.data()) != 0)
        return SIZE_MAX;
    size_t resident = 0;
    for (auto f : flags)
        resident += (f & 1u) != 0 ? 1u : 0u;
    return resident;
}
} // namespace

// Room for a long history costs memory only where it is written; it reads as zeros.
TEST (ZeroPages, OnlyWhatIsWrittenOrTouchedIsResidentAndTheRestReadsZero)
{
    constexpr size_t count = 1 << 20; // 4 MB
    const size_t floatsPerPage = (size_t) sysconf (_SC_PAGESIZE) / sizeof (float);
    ZeroPages pages;
    ASSERT_TRUE (pages.allocate (count));
    ASSERT_EQ (pages.size(), count);
    EXPECT_EQ (residentPages (pages, 0, count), 0u);

    pages.touch (0, 4 * floatsPerPage);
    pages.data()[count - 1] = 1.0f;
    EXPECT_EQ (residentPages (pages, 0, count), 5u);
    EXPECT_EQ (pages.data()[5], 0.0f);

    // A fresh allocation is zeros again, and touching past the end is cut at it.
    ASSERT_TRUE (pages.allocate (count));
    EXPECT_EQ (pages.data()[count - 1], 0.0f);
    pages.touch (count - 10, 1000);
    EXPECT_EQ (residentPages (pages, 0, count), 1u);
    EXPECT_EQ (pages.data()[count / 2], 0.0f);

    ASSERT_TRUE (pages.allocate (0));
    EXPECT_EQ (pages.data(), nullptr);
    EXPECT_EQ (pages.size(), 0u);
}
