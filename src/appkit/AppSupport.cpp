#include "appkit/AppSupport.h"
#include "appkit/InstallPrefix.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace vardo::appkit
{
namespace
{
const char* nonEmptyEnv (const char* name)
{
    const char* value = std::getenv (name);
    return value != nullptr && *value != 0 ? value : nullptr;
}
} // namespace

std::filesystem::path appSupportDir()
{
    if (const char* dir = nonEmptyEnv ("TONEWELL_APP_SUPPORT"))
        return dir;
    if (const char* dir = nonEmptyEnv ("XDG_DATA_HOME"))
        return dir;
    if (const char* home = nonEmptyEnv ("HOME"))
        return std::filesystem::path (home) / ".local" / "share";
    return std::filesystem::temp_directory_path();
}

std::filesystem::path makerDir()
{
    return appSupportDir() / "Quarrybell";
}

std::filesystem::path productDir (const std::string& productName)
{
    return makerDir() / productName;
}

std::vector<std::filesystem::path> factoryDirCandidates()
{
    if (const char* dir = nonEmptyEnv ("TONEWELL_FACTORY_DIR"))
        return { dir };

    std::vector<std::filesystem::path> candidates;
    const auto add = [&candidates] (const std::filesystem::path& share) {
        // The XDG rules: relative entries are ignored.
        if (! share.is_absolute())
            return;
        const auto folder = (share / "quarrybell").lexically_normal();
        if (std::find (candidates.begin(), candidates.end(), folder) == candidates.end())
            candidates.push_back (folder);
    };

    const char* home = nonEmptyEnv ("HOME");
    const auto prefix = installPrefixOf (loadedBinary(), home != nullptr ? home : "");
    if (! prefix.empty())
        add (prefix / "share");

    if (const char* dataHome = nonEmptyEnv ("XDG_DATA_HOME"))
        add (dataHome);
    else if (home != nullptr)
        add (std::filesystem::path (home) / ".local" / "share");

    std::istringstream dataDirs (nonEmptyEnv ("XDG_DATA_DIRS") != nullptr ? nonEmptyEnv ("XDG_DATA_DIRS")
                                                                          : "/usr/local/share:/usr/share");
    for (std::string dir; std::getline (dataDirs, dir, ':');)
        add (dir);
    if (candidates.empty())
        add ("/usr/local/share");
    return candidates;
}

std::filesystem::path factoryDir()
{
    const auto candidates = factoryDirCandidates();
    for (const auto& candidate : candidates)
    {
        std::error_code ec;
        if (std::filesystem::is_directory (candidate, ec))
            return candidate;
    }
    return candidates.front();
}
} // namespace vardo::appkit
