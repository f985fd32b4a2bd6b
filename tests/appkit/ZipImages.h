// Hand-built zip archives (stored members, no compression) for the zip checks: every
// header field is written byte by byte, so a test can state any position, count or name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zipimages
{
inline std::string le (std::uint64_t v, int bytes)
{
    std::string s;
    for (int i = 0; i < bytes; ++i)
        s += static_cast<char> ((v >> (8 * i)) & 0xFF);
    return s;
}

struct Member
{
    std::string name;
    std::string data;
};

struct Archive
{
    std::string bytes;
    std::size_t directoryAt = 0; // where the table of contents starts
    std::size_t endAt = 0;       // where the end record starts
};

// Optional lies: the directory position and entry count written into the end record.
inline Archive build (const std::vector<Member>& members, std::int64_t claimedStart = -1, std::int64_t claimedCount = -1)
{
    Archive a;
    std::string central;
    for (const auto& m : members)
    {
        const auto local = a.bytes.size();
        a.bytes += le (0x04034b50, 4) + le (10, 2) + le (0, 2) + le (0, 2) + le (0, 4) + le (0, 4)
                   + le (m.data.size(), 4) + le (m.data.size(), 4) + le (m.name.size(), 2) + le (0, 2) + m.name + m.data;
        central += le (0x02014b50, 4) + le (20, 2) + le (10, 2) + le (0, 2) + le (0, 2) + le (0, 4) + le (0, 4)
                   + le (m.data.size(), 4) + le (m.data.size(), 4) + le (m.name.size(), 2) + le (0, 2) + le (0, 2)
                   + le (0, 2) + le (0, 2) + le (0, 4) + le (local, 4) + m.name;
    }
    a.directoryAt = a.bytes.size();
    a.bytes += central;
    a.endAt = a.bytes.size();
    const auto count = claimedCount >= 0 ? static_cast<std::uint64_t> (claimedCount) : members.size();
    const auto start = claimedStart >= 0 ? static_cast<std::uint64_t> (claimedStart) : a.directoryAt;
    a.bytes += le (0x06054b50, 4) + le (0, 2) + le (0, 2) + le (count, 2) + le (count, 2) + le (central.size(), 4)
               + le (start, 4) + le (0, 2);
    return a;
}
} // namespace zipimages
