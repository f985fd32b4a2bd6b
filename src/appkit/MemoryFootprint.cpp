#include "appkit/MemoryFootprint.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <limits>
#include <sstream>

namespace vardo::appkit
{
namespace
{
// The kB figure of the line that starts with key, in bytes.
std::optional<std::uint64_t> bytesOfLine (std::string_view text, std::string_view key)
{
    for (size_t start = 0; start < text.size();)
    {
        const size_t end = std::min (text.find ('\n', start), text.size());
        const auto line = text.substr (start, end - start);
        start = end + 1;
        if (line.substr (0, key.size()) != key)
            continue;

        size_t i = key.size();
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size() || ! std::isdigit ((unsigned char) line[i]))
            return std::nullopt;
        std::uint64_t kb = 0;
        constexpr auto most = std::numeric_limits<std::uint64_t>::max() / 1024 / 10;
        for (; i < line.size() && std::isdigit ((unsigned char) line[i]); ++i)
        {
            if (kb > most)
                return std::nullopt;
            kb = kb * 10 + (std::uint64_t) (line[i] - '0');
        }
        return kb * 1024;
    }
    return std::nullopt;
}
} // namespace

std::optional<std::uint64_t> footprintFromStatus (std::string_view statusText)
{
    const auto resident = bytesOfLine (statusText, "VmRSS:");
    if (! resident)
        return std::nullopt;
    return *resident + bytesOfLine (statusText, "VmSwap:").value_or (0);
}

std::optional<std::uint64_t> physicalFootprintBytes (const std::string& statusPath)
{
    std::ifstream in (statusPath);
    if (! in)
        return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return footprintFromStatus (text.str());
}

std::optional<std::uint64_t> physicalFootprintBytes()
{
    return physicalFootprintBytes ("/proc/self/status");
}
} // namespace vardo::appkit
