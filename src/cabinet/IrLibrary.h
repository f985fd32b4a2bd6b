#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace tonewell::device
{
// A user IR folder as the IR menus and the relinking see it: a sorted tree of folders and
// wav/aif/aiff files, hidden items left out.
class IrLibrary
{
public:
    struct Node
    {
        Node() = default;
        // The sorted tree of `folder`: folders first, then files, each in natural order
        // without regard to case; files are plain files. Links are followed, but every
        // folder appears once: a folder of the tree reached through a link is shown only at
        // its own place, and a link loop ends.
        explicit Node (const juce::File& folder);

        juce::File path;
        bool isFolder = false;
        std::vector<Node> children;

        // Appends the tree's files, depth first, in the tree's order.
        static void collectFiles (const Node& node, juce::Array<juce::File>& files);
    };

    // The files of `folder`'s tree in order: a subfolder's files come before the folder's own.
    static juce::Array<juce::File> scan (const juce::File& folder);
};
} // namespace tonewell::device
