#include "cabinet/IrLibrary.h"

#include "appkit/VisitedFolders.h"

#include <algorithm>
#include <filesystem>

namespace tonewell::device
{
namespace
{
using vardo::appkit::VisitedFolders;

std::filesystem::path pathOf (const juce::File& item)
{
    return item.getFullPathName().toStdString();
}

// On Linux an item is hidden when its name begins with a dot.
bool isHiddenItem (const juce::File& item)
{
    return item.isHidden();
}

bool isIrFile (const juce::File& item)
{
    return item.hasFileExtension ("wav;aif;aiff") && ! item.getFileName().startsWithChar ('.')
           && vardo::appkit::isPlainFile (pathOf (item));
}

bool sortsBefore (const IrLibrary::Node& a, const IrLibrary::Node& b)
{
    if (a.isFolder != b.isFolder)
        return a.isFolder;
    const auto nameA = a.path.getFileName();
    const auto nameB = b.path.getFileName();
    const int order = nameA.compareNatural (nameB, false);
    if (order != 0)
        return order < 0;
    // Names that differ only in letter case can sit side by side here: keep a fixed order.
    return nameA.compare (nameB) < 0;
}

// Fills node (a folder the walk has entered) with its sorted children. The folders are
// entered in the tree's order, so which of two ways to one folder keeps it does not hang
// on the order the disk lists them in; a folder not entered is left out.
void build (IrLibrary::Node& node, VisitedFolders& visited)
{
    node.isFolder = true;
    std::vector<IrLibrary::Node> children;
    for (const auto& entry : juce::RangedDirectoryIterator (node.path, false, "*",
                                                            juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::yes))
    {
        const auto child = entry.getFile();
        if (isHiddenItem (child))
            continue;
        IrLibrary::Node item;
        item.path = child;
        item.isFolder = child.isDirectory();
        if (item.isFolder || isIrFile (child))
            children.push_back (std::move (item));
    }
    std::sort (children.begin(), children.end(), sortsBefore);

    for (auto& child : children)
    {
        if (child.isFolder)
        {
            if (! visited.enter (pathOf (child.path)))
                continue;
            build (child, visited);
        }
        node.children.push_back (std::move (child));
    }
}
} // namespace

IrLibrary::Node::Node (const juce::File& folder)
    : path (folder)
{
    VisitedFolders visited (pathOf (folder));
    isFolder = true;
    if (visited.enter (pathOf (folder)))
        build (*this, visited);
}

void IrLibrary::Node::collectFiles (const Node& node, juce::Array<juce::File>& files)
{
    for (const auto& child : node.children)
    {
        if (child.isFolder)
            collectFiles (child, files);
        else
            files.add (child.path);
    }
}

juce::Array<juce::File> IrLibrary::scan (const juce::File& folder)
{
    juce::Array<juce::File> files;
    Node::collectFiles (Node (folder), files);
    return files;
}
} // namespace tonewell::device
