#include "cabinet/IrLibrary.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

namespace tonewell::device
{
namespace
{
using Visiting = std::set<std::string>;

// The folder's real path, so that a link and its target count as one folder.
std::string realPathOf (const juce::File& folder)
{
    std::error_code ec;
    const auto real = std::filesystem::canonical (folder.getFullPathName().toStdString(), ec);
    return ec ? folder.getFullPathName().toStdString() : real.string();
}

// On Linux an item is hidden when its name begins with a dot.
bool isHiddenItem (const juce::File& item)
{
    return item.isHidden();
}

bool isIrFile (const juce::File& item)
{
    return item.existsAsFile() && item.hasFileExtension ("wav;aif;aiff") && ! item.getFileName().startsWithChar ('.');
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

void build (IrLibrary::Node& node, Visiting& visiting)
{
    node.isFolder = true;
    const auto real = realPathOf (node.path);
    if (! visiting.insert (real).second)
        return;

    for (const auto& entry : juce::RangedDirectoryIterator (node.path, false, "*",
                                                            juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::yes))
    {
        const auto child = entry.getFile();
        if (isHiddenItem (child))
            continue;
        if (child.isDirectory())
        {
            IrLibrary::Node folder;
            folder.path = child;
            build (folder, visiting);
            node.children.push_back (std::move (folder));
        }
        else if (isIrFile (child))
        {
            IrLibrary::Node file;
            file.path = child;
            node.children.push_back (std::move (file));
        }
    }
    std::sort (node.children.begin(), node.children.end(), sortsBefore);
    visiting.erase (real);
}
} // namespace

IrLibrary::Node::Node (const juce::File& folder)
    : path (folder)
{
    Visiting visiting;
    build (*this, visiting);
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
