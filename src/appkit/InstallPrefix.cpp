/*
 * Works out an install prefix purely from the shape of a binary's path, and asks the dynamic
 * loader which file this code came from. installPrefixOf compares names and does not touch the
 * disk, while loadedBinary resolves a real file.
 */
#include "appkit/InstallPrefix.h"

#include <dlfcn.h>
#include <link.h>

namespace vardo::appkit
{
namespace
{
bool named (const std::filesystem::path& folder, const char* name)
{
    return folder.filename() == name;
}

// The prefix of a plug-in folder (<prefix>/lib/<kind>, or <home>/.<kind> for <home>/.local);
// empty when `folder` is neither.
std::filesystem::path prefixOfPluginFolder (const std::filesystem::path& folder, const char* kind,
                                            const std::filesystem::path& home)
{
    // For /usr/lib/lv2 with kind lv2, the two parent steps give /usr.
    if (named (folder, kind) && named (folder.parent_path(), "lib"))
        return folder.parent_path().parent_path();
    if (! home.empty() && folder == home / (std::string (".") + kind))
        return home / ".local";
    return {};
}
} // namespace

std::filesystem::path installPrefixOf (const std::filesystem::path& binary, const std::filesystem::path& home)
{
    // Normalising first removes dot and dot-dot parts, which would otherwise upset the
    // folder-by-folder comparison.
    const auto folder = binary.lexically_normal().parent_path();
    const auto ownHome = home.lexically_normal();
    if (named (folder, "bin"))
        return folder.parent_path();
    if (folder.extension() == ".lv2")
        return prefixOfPluginFolder (folder.parent_path(), "lv2", ownHome);
    // With /usr/lib/vst3/A.vst3/Contents/x/a.so, folder ends in x, its parent is Contents and
    // bundle is A.vst3.
    const auto bundle = folder.parent_path().parent_path();
    if (named (folder.parent_path(), "Contents") && bundle.extension() == ".vst3")
        return prefixOfPluginFolder (bundle.parent_path(), "vst3", ownHome);
    return {};
}

std::filesystem::path loadedBinary()
{
    Dl_info info {};
    link_map* map = nullptr;
    // The address of this very function identifies the module that contains it, so a plug-in finds
    // its own library and not the host.
    if (dladdr1 (reinterpret_cast<const void*> (&loadedBinary), &info, reinterpret_cast<void**> (&map), RTLD_DL_LINKMAP) == 0)
        return {};
    // The program itself has an empty name in the loader's list; its file is /proc/self/exe.
    const bool inProgram = map == nullptr || map->l_name == nullptr || *map->l_name == 0;
    const std::filesystem::path file = inProgram ? "/proc/self/exe" : map->l_name;
    std::error_code ec;
    // Resolves symbolic links, including /proc/self/exe; the error_code form reports failure
    // without throwing.
    auto found = std::filesystem::canonical (file, ec);
    return ec ? std::filesystem::path() : found;
}
} // namespace vardo::appkit
