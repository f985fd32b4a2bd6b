#pragma once

#include <filesystem>
#include <string>

namespace tonewell
{
// Copies a user's impulse-response files (wav, aif, aiff) from an old per-product folder
// into the shared IR folder, keeping the sub-folders. The sources stay where they are.
class IrGather
{
public:
    // tag: the product's name as a legal file name, used to name copies that would
    // otherwise replace a different file. Returns false when any copy failed.
    static bool gather (const std::filesystem::path& oldFolder, const std::filesystem::path& sharedFolder,
                        const std::string& tag);

    // Where a file goes in the shared folder: dest itself when free, else
    // "<stem> (<tag>)<ext>", then "<stem> (<tag>) 2<ext>", … An empty path means a file
    // with the same bytes is already there.
    static std::filesystem::path destinationFor (const std::filesystem::path& source, const std::filesystem::path& dest,
                                                 const std::string& tag);

    static bool isIrFileName (const std::filesystem::path& file);
    static bool sameContent (const std::filesystem::path& a, const std::filesystem::path& b);
};
} // namespace tonewell
