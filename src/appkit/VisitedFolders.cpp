#include "appkit/VisitedFolders.h"

namespace vardo::appkit
{
namespace fs = std::filesystem;

namespace
{
fs::path realPathOf (const fs::path& path)
{
    std::error_code error;
    auto real = fs::canonical (path, error);
    return error ? fs::path() : real;
}

// The path without "." and ".." steps or a separator at its end.
fs::path tidy (const fs::path& path)
{
    auto normal = path.lexically_normal();
    if (! normal.has_filename() && normal != normal.root_path())
        normal = normal.parent_path();
    return normal;
}

// inner is outer or lies below it.
bool isWithin (const fs::path& inner, const fs::path& outer)
{
    const auto relative = inner.lexically_relative (outer);
    return ! relative.empty() && *relative.begin() != "..";
}
} // namespace

VisitedFolders::VisitedFolders (const fs::path& rootToUse)
    : root (tidy (rootToUse)),
      realRoot (realPathOf (rootToUse))
{
}

fs::path VisitedFolders::ownPlace (const fs::path& folder) const
{
    if (realRoot.empty())
        return {};
    const auto relative = tidy (folder).lexically_relative (root);
    if (relative.empty() || *relative.begin() == "..")
        return {};
    return relative == "." ? realRoot : (realRoot / relative).lexically_normal();
}

bool VisitedFolders::enter (const fs::path& folder)
{
    const auto real = realPathOf (folder);
    if (real.empty())
        return false;
    // Through a link, a folder of the tree is met at its own place anyway, and a folder
    // that holds the tree would lead the walk around it and back in.
    const bool throughLink = real != ownPlace (folder);
    if (throughLink && ! realRoot.empty() && (isWithin (real, realRoot) || isWithin (realRoot, real)))
        return false;
    return entered.insert (real.string()).second;
}

void VisitedFolders::exclude (const fs::path& folder)
{
    std::error_code error;
    const auto real = fs::weakly_canonical (folder, error);
    entered.insert ((error ? folder.lexically_normal() : real).string());
}

bool isPlainFile (const fs::path& file)
{
    std::error_code error;
    return fs::is_regular_file (file, error) && ! error;
}
} // namespace vardo::appkit
