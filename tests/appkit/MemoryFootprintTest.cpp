// The memory footprint of the process: resident plus swapped-out pages, read from a
// status file; nothing when the file cannot be read.
#include "appkit/MemoryFootprint.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using vardo::appkit::footprintFromStatus;

TEST (MemoryFootprint, StatusTexts)
{
    struct Case
    {
        const char* what;
        const char* text;
        std::optional<std::uint64_t> bytes;
    };
    const std::vector<Case> cases {
        { "resident and swapped", "Name:\ttonewell\nVmPeak:\t 999 kB\nVmRSS:\t  2048 kB\nVmSwap:\t 1024 kB\n", 3072ull * 1024 },
        { "no swap line", "VmRSS:\t100 kB\n", 100ull * 1024 },
        { "last line without a newline", "VmHWM:\t5 kB\nVmRSS:\t7 kB", 7ull * 1024 },
        { "a line that only begins like it", "VmRSSX:\t5 kB\nVmRSS:\t6 kB\n", 6ull * 1024 },
        { "no resident line", "VmSwap:\t10 kB\n", std::nullopt },
        { "a resident line without a number", "VmRSS:\t kB\n", std::nullopt },
        { "a number too large for bytes", "VmRSS:\t99999999999999999999999 kB\n", std::nullopt },
        { "empty", "", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ (footprintFromStatus (c.text), c.bytes) << c.what;
}

TEST (MemoryFootprint, ThisProcessHasOneAndAMissingFileHasNone)
{
    const auto own = vardo::appkit::physicalFootprintBytes();
    ASSERT_TRUE (own.has_value());
    EXPECT_GT (*own, 1024u * 1024u); // a running test program is larger than a megabyte
    EXPECT_FALSE (vardo::appkit::physicalFootprintBytes ("/nonexistent/status").has_value());
}
} // namespace
