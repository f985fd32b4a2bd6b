#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What the process takes of the machine's memory, for the standalone programs' MEM
// readout: its resident pages plus those of its pages that were swapped out. Any thread.
namespace vardo::appkit
{
// From /proc/self/status; empty when it cannot be read.
std::optional<std::uint64_t> physicalFootprintBytes();

// The same from another status file (tests hand in their own).
std::optional<std::uint64_t> physicalFootprintBytes (const std::string& statusPath);

// From the text of a status file: "VmRSS:" plus "VmSwap:" (kB each). Empty without a
// readable VmRSS line; a missing or unreadable VmSwap line counts as 0.
std::optional<std::uint64_t> footprintFromStatus (std::string_view statusText);
} // namespace vardo::appkit
