/*
 * Walks one folder tree and copies its visible IR files to the same relative places in another,
 * without replacing a file. gather does the walk, destinationFor picks a free name or reports that
 * the bytes are already there, and copyOne makes the parent folders and the copy. Since equal
 * files are skipped, repeating the call over unchanged folders adds nothing.
 */
#include "cabinet/IrGather.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

namespace tonewell
{
namespace fs = std::filesystem;

namespace
{
std::string lower (std::string text)
{
    std::transform (text.begin(), text.end(), text.begin(), [] (unsigned char c) { return static_cast<char> (std::tolower (c)); });
    return text;
}

fs::path normalised (const fs::path& path)
{
    std::error_code ec;
    // Resolves links in the part of the path that exists, so a shared folder not yet made can
    // still be compared; the fallback tidies the text only.
    auto result = fs::weakly_canonical (path, ec);
    return ec ? path.lexically_normal() : result;
}

bool isInside (const fs::path& inner, const fs::path& outer)
{
    // "/a/b" seen from "/a" gives "b" and is inside; "/a" seen from "/a/b" gives ".." and is not.
    // Equal paths give "." and count as inside.
    const auto relative = inner.lexically_relative (outer);
    return ! relative.empty() && *relative.begin() != "..";
}

bool pathTaken (const fs::path& path)
{
    std::error_code ec;
    // The status of the link itself is asked for, so a dangling link also counts as taken.
    return fs::exists (fs::symlink_status (path, ec));
}

bool copyOne (const fs::path& source, const fs::path& dest)
{
    std::error_code ec;
    fs::create_directories (dest.parent_path(), ec);
    if (ec)
        return false;
    // With no options an existing destination is an error, so a file that appears after the name
    // was chosen is not overwritten.
    return fs::copy_file (source, dest, fs::copy_options::none, ec) && ! ec;
}
} // namespace

bool IrGather::isIrFileName (const fs::path& file)
{
    const auto name = file.filename().string();
    if (name.empty() || name[0] == '.')
        return false;
    const auto extension = lower (file.extension().string());
    return extension == ".wav" || extension == ".aif" || extension == ".aiff";
}

bool IrGather::sameContent (const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    const auto size = fs::file_size (a, ec);
    // Besides being a quick rejection, equal sizes are what the three-iterator std::equal below
    // relies on: it does not check for the end of the second range.
    if (ec || fs::file_size (b, ec) != size || ec)
        return false;
    std::ifstream first (a, std::ios::binary);
    std::ifstream second (b, std::ios::binary);
    if (! first || ! second)
        return false;
    return std::equal (std::istreambuf_iterator<char> (first), std::istreambuf_iterator<char>(),
                       std::istreambuf_iterator<char> (second));
}

fs::path IrGather::destinationFor (const fs::path& source, const fs::path& dest, const std::string& tag)
{
    if (! pathTaken (dest))
        return dest;
    if (sameContent (source, dest))
        return {};
    const auto stem = dest.stem().string() + " (" + tag + ")";
    const auto extension = dest.extension().string();
    for (int copy = 1;; ++copy)
    {
        const auto candidate = dest.parent_path() / (stem + (copy > 1 ? " " + std::to_string (copy) : "") + extension);
        if (! pathTaken (candidate))
            return candidate;
        // Tested for each numbered name too, so a copy that an earlier run stored under a tagged
        // name is recognised instead of getting another number.
        if (sameContent (source, candidate))
            return {};
    }
}

bool IrGather::gather (const fs::path& oldFolder, const fs::path& sharedFolder, const std::string& tag)
{
    std::error_code ec;
    if (! fs::is_directory (oldFolder, ec))
        return true;
    const auto from = normalised (oldFolder);
    const auto to = normalised (sharedFolder);
    // With the shared folder inside the old one, new copies would land in the tree being walked.
    // The reverse nesting is allowed.
    if (lower (from.string()) == lower (to.string()) || isInside (to, from))
        return true;

    bool ok = true;
    // Links to folders are not followed, so a link loop cannot trap the walk.
    fs::recursive_directory_iterator it (from, fs::directory_options::skip_permission_denied, ec);
    if (ec)
        return false;
    for (; it != fs::recursive_directory_iterator(); it.increment (ec))
    {
        if (ec)
            return false;
        const auto& path = it->path();
        const auto name = path.filename().string();
        if (! name.empty() && name[0] == '.')
        {
            if (it->is_directory (ec) && ! it->is_symlink (ec))
                it.disable_recursion_pending(); // hidden folders are skipped whole
            continue;
        }
        if (it->is_directory (ec) || ! it->is_regular_file (ec) || ! isIrFileName (path))
            continue;
        const auto dest = destinationFor (path, to / path.lexically_relative (from), tag);
        // A failed copy only marks the result; the walk goes on to the remaining files.
        if (! dest.empty() && ! copyOne (path, dest))
            ok = false;
    }
    return ok;
}
} // namespace tonewell
