#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <utility>
#include <vector>

namespace tonewell
{
// Visits `root` and the trees below it in document order (a tree, then each of its children
// in order, depth first) with a list of its own instead of recursion, so that no tree is
// too deep to walk. `visit` returns true to go on into the tree's children. A visit may
// change the tree it is given; the children are read after it returns.
template <typename Visit>
void walkTree (const juce::ValueTree& root, Visit&& visit)
{
    std::vector<juce::ValueTree> pending { root };
    while (! pending.empty())
    {
        auto tree = std::move (pending.back());
        pending.pop_back();
        if (! tree.isValid() || ! visit (tree))
            continue;
        for (int i = tree.getNumChildren(); --i >= 0;)
            pending.push_back (tree.getChild (i));
    }
}
} // namespace tonewell
