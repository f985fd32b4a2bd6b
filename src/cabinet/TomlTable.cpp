#include "cabinet/TomlTable.h"

#include <algorithm>
#include <utility>

namespace cabir::toml
{
std::size_t Table::locate (std::string_view key) const noexcept
{
    auto node = root;
    while (node != 0)
    {
        const int order = key.compare (keyAt (node));
        if (order == 0)
            return node;
        const auto& n = index[node - 1];
        node = order < 0 ? n.left : n.right;
    }
    return 0;
}

const Value* Table::find (std::string_view key) const noexcept
{
    const auto number = locate (key);
    return number == 0 ? nullptr : &entryList[number - 1].value;
}

Value* Table::find (std::string_view key) noexcept
{
    const auto number = locate (key);
    return number == 0 ? nullptr : &entryList[number - 1].value;
}

bool Table::insert (std::string key, Value value, Position keyPosition)
{
    if (locate (key) != 0)
        return false;
    entryList.push_back (Entry { std::move (key), std::move (value), keyPosition });
    index.push_back (Node {});
    root = rebalance (root, static_cast<std::uint32_t> (entryList.size()));
    return true;
}

std::int32_t Table::heightOf (std::uint32_t node) const noexcept
{
    return node == 0 ? 0 : index[node - 1].height;
}

void Table::updateHeight (std::uint32_t node) noexcept
{
    auto& n = nodeAt (node);
    n.height = 1 + std::max (heightOf (n.left), heightOf (n.right));
}

std::uint32_t Table::rotateLeft (std::uint32_t node)
{
    const auto pivot = nodeAt (node).right;
    nodeAt (node).right = nodeAt (pivot).left;
    nodeAt (pivot).left = node;
    updateHeight (node);
    updateHeight (pivot);
    return pivot;
}

std::uint32_t Table::rotateRight (std::uint32_t node)
{
    const auto pivot = nodeAt (node).left;
    nodeAt (node).left = nodeAt (pivot).right;
    nodeAt (pivot).right = node;
    updateHeight (node);
    updateHeight (pivot);
    return pivot;
}

// Inserts entry `added` below `node` and gives the new root of that subtree. The depth
// of the recursion is the height of the tree, so it stays logarithmic.
std::uint32_t Table::rebalance (std::uint32_t node, std::uint32_t added)
{
    if (node == 0)
        return added;

    if (keyAt (added) < keyAt (node))
        nodeAt (node).left = rebalance (nodeAt (node).left, added);
    else
        nodeAt (node).right = rebalance (nodeAt (node).right, added);
    updateHeight (node);

    const auto left = nodeAt (node).left;
    const auto right = nodeAt (node).right;
    if (heightOf (left) - heightOf (right) > 1)
    {
        if (heightOf (nodeAt (left).right) > heightOf (nodeAt (left).left))
            nodeAt (node).left = rotateLeft (left);
        return rotateRight (node);
    }
    if (heightOf (right) - heightOf (left) > 1)
    {
        if (heightOf (nodeAt (right).left) > heightOf (nodeAt (right).right))
            nodeAt (node).right = rotateRight (right);
        return rotateLeft (node);
    }
    return node;
}
} // namespace cabir::toml
