/*
 * Turns environment variables into the folders for data, cache and factory files, and repairs an
 * unusable HOME for the whole process. The per-user folders take the first variable holding an
 * absolute path and end at the temporary folder. The factory search instead gathers an ordered
 * list without duplicates and picks the first entry that exists. Paths are only computed here; no
 * folder is created.
 */
#include "appkit/AppSupport.h"
#include "appkit/InstallPrefix.h"

#include "appkit/EnvironmentText.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <sstream>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace vardo::appkit
{
namespace
{
// A value as it is said in a line: quoted, control characters shown as '?'.
std::string quoted (std::string value)
{
    // The cast matters where char is signed: bytes of UTF-8 letters would be negative, pass the
    // test below 0x20 and turn into '?'.
    for (auto& c : value)
        if (static_cast<unsigned char> (c) < 0x20 || c == 0x7f)
            c = '?';
    return "\"" + value + "\"";
}

std::filesystem::path temporaryFolder()
{
    std::error_code failed;
    // The error_code form reports failure without throwing; a failed or relative result becomes
    // /tmp, so callers get an absolute path.
    const auto folder = std::filesystem::temp_directory_path (failed);
    return failed || ! folder.is_absolute() ? std::filesystem::path ("/tmp") : folder;
}

// The variable's value when it names an absolute folder; any other value is said once and
// passed over.
std::optional<std::filesystem::path> absoluteFolder (const char* name)
{
    const auto value = environmentText (name);
    if (value.empty())
        return std::nullopt;
    std::filesystem::path folder (value);
    if (folder.is_absolute())
        return folder;
    sayOnce (std::string ("Tonewell: ") + name + " is " + quoted (value) + ", not an absolute folder, so the default is used.");
    return std::nullopt;
}

std::string accountHome()
{
    // The entry's strings live in this buffer, so the home is copied into the returned string
    // before the buffer goes. A failed lookup, or success with no entry found, gives an empty
    // string.
    std::vector<char> buffer (16384);
    passwd entry {};
    passwd* found = nullptr;
    if (getpwuid_r (getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr || found->pw_dir == nullptr)
        return {};
    return found->pw_dir;
}
} // namespace

std::filesystem::path appSupportDir()
{
    if (const auto dir = absoluteFolder ("TONEWELL_APP_SUPPORT"))
        return *dir;
    if (const auto dir = absoluteFolder ("XDG_DATA_HOME"))
        return *dir;
    // With XDG_DATA_HOME set to "data" and HOME to "/home/me", the relative value is skipped and
    // the result is /home/me/.local/share.
    if (const auto home = absoluteFolder ("HOME"))
        return *home / ".local" / "share";
    return temporaryFolder();
}

std::filesystem::path makerDir()
{
    return appSupportDir() / "Quarrybell";
}

std::filesystem::path makerCacheDir()
{
    if (const auto dir = absoluteFolder ("XDG_CACHE_HOME"))
        return *dir / "Quarrybell";
    if (const auto home = absoluteFolder ("HOME"))
        return *home / ".cache" / "Quarrybell";
    return temporaryFolder() / "Quarrybell";
}

std::filesystem::path productDir (const std::string& productName)
{
    return makerDir() / productName;
}

std::vector<std::filesystem::path> factoryDirCandidates()
{
    // Only the variable when it is set; a relative one is taken from the working folder.
    if (const auto dir = environmentText ("TONEWELL_FACTORY_DIR"); ! dir.empty())
    {
        std::error_code failed;
        const auto absolute = std::filesystem::absolute (dir, failed);
        return { failed ? std::filesystem::path (dir) : absolute };
    }

    std::vector<std::filesystem::path> candidates;
    const auto add = [&candidates] (const std::filesystem::path& share) {
        // The XDG rules: relative entries are ignored.
        if (! share.is_absolute())
            return;
        // Normalising makes spellings such as /usr/share and /usr/./share compare equal, so the
        // second is dropped and the earlier position kept.
        const auto folder = (share / "quarrybell").lexically_normal();
        if (std::find (candidates.begin(), candidates.end(), folder) == candidates.end())
            candidates.push_back (folder);
    };

    const auto home = environmentText ("HOME");
    const auto prefix = installPrefixOf (loadedBinary(), home);
    if (! prefix.empty())
        add (prefix / "share");

    // HOME is consulted only when XDG_DATA_HOME is empty; a relative XDG_DATA_HOME adds nothing
    // and does not bring ~/.local/share back.
    if (const auto dataHome = environmentText ("XDG_DATA_HOME"); ! dataHome.empty())
        add (dataHome);
    else if (! home.empty())
        add (std::filesystem::path (home) / ".local" / "share");

    const auto dataDirList = environmentText ("XDG_DATA_DIRS");
    std::istringstream dataDirs (dataDirList.empty() ? std::string ("/usr/local/share:/usr/share") : dataDirList);
    // An empty piece, as between two colons, is a relative path, so add drops it.
    for (std::string dir; std::getline (dataDirs, dir, ':');)
        add (dir);
    // Reached when every entry was relative, for example XDG_DATA_DIRS of "share" with no home or
    // prefix; factoryDir relies on a first element.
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

std::string settledHome (const char* home, const std::string& accountHome)
{
    // Null is tested first because a path cannot be built from it. An empty result means "leave
    // HOME alone", so unset and good values share it.
    if (home == nullptr || (isUsableText (home) && std::filesystem::path (home).is_absolute()))
        return {};
    if (std::filesystem::path (accountHome).is_absolute() && isUsableText (accountHome.c_str()))
        return accountHome;
    return temporaryFolder().string();
}

void settleHome()
{
    static std::once_flag once;
    // Threads arriving together wait here until the first has finished, so none returns before
    // HOME is settled.
    std::call_once (once, [] {
        const char* home = std::getenv ("HOME");
        const auto settled = settledHome (home, accountHome());
        if (settled.empty())
            return;
        // The old value is copied into the message before setenv, which may invalidate the pointer
        // from getenv. It cannot be null here, since null settles to empty.
        const auto was = isUsableText (home) ? quoted (home) : std::string ("not text");
        sayOnce ("Tonewell: HOME is " + was + ", not an absolute folder, so " + settled + " is used instead.");
        setenv ("HOME", settled.c_str(), 1);
    });
}
} // namespace vardo::appkit
