#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace vardo::appkit
{
// The folders one walk of a folder tree has entered, by real path (links resolved). A walk
// that follows links asks before it goes into a folder, so it enters every folder at most
// once: a link loop ends, and links between sibling folders cannot multiply the tree. A
// folder of the tree that is reached through a link is not entered there, because the walk
// meets it at its own place, and a link to a folder that holds the tree is not followed;
// other links that lead out of the tree are followed.
// One per walk; not shared between threads.
class VisitedFolders
{
public:
    // root: the top of the tree being walked.
    explicit VisitedFolders (const std::filesystem::path& root);

    // True when the walk should go into folder: the first time its real path is met, and
    // not through a link into the tree or around it. False too when its real path cannot
    // be found.
    bool enter (const std::filesystem::path& folder);

    // Keeps the walk out of folder, which need not exist yet (the folder a walk copies to).
    void exclude (const std::filesystem::path& folder);

private:
    // Where folder lies when no link is followed on the way from the root; empty when it is
    // not below the root.
    std::filesystem::path ownPlace (const std::filesystem::path& folder) const;

    std::filesystem::path root;
    std::filesystem::path realRoot;
    std::set<std::string> entered;
};

// A regular file, links followed: not a folder, pipe, socket or device, which a reader
// would wait on for ever or read without end.
bool isPlainFile (const std::filesystem::path& file);
} // namespace vardo::appkit
