#pragma once

#include "cabinet/TomlEntry.h"
#include "cabinet/TomlPosition.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cabir::toml
{
// How a table came to be; the parser uses it to refuse redefinitions.
enum class TableState : int
{
    implicit = 0, // a prefix of a header path
    dotted = 1,   // created or extended by a dotted key
    header = 2,   // defined by its own header
    inlined = 3   // an inline table, sealed
};

// A table keeps its entries in insertion order (the writer's order) and finds keys through
// a balanced (AVL) index ordered by unsigned bytes, shorter keys first on a common prefix.
class Table
{
public:
    bool isInline = false; // written as an inline table
    Position position;     // header, inline brace, or first dotted key that made it
    TableState state = TableState::implicit;

    std::size_t size() const noexcept { return entryList.size(); }
    bool empty() const noexcept { return entryList.empty(); }
    const std::vector<Entry>& entries() const noexcept { return entryList; }

    const Value* find (std::string_view key) const noexcept;
    Value* find (std::string_view key) noexcept;

    // The entry number of a key counted from 1, or 0 when the key is absent.
    std::size_t locate (std::string_view key) const noexcept;

    // Appends the entry; false, with nothing changed, when the key is present.
    bool insert (std::string key, Value value, Position keyPosition);

private:
    struct Node
    {
        std::uint32_t left = 0;  // entry numbers from 1, 0 for none
        std::uint32_t right = 0;
        std::int32_t height = 1;
    };

    std::uint32_t rebalance (std::uint32_t node, std::uint32_t added);
    std::uint32_t rotateLeft (std::uint32_t node);
    std::uint32_t rotateRight (std::uint32_t node);
    std::int32_t heightOf (std::uint32_t node) const noexcept;
    void updateHeight (std::uint32_t node) noexcept;
    Node& nodeAt (std::uint32_t node) noexcept { return index[node - 1]; }
    std::string_view keyAt (std::uint32_t node) const noexcept { return entryList[node - 1].key; }

    std::vector<Entry> entryList;
    std::vector<Node> index; // one node per entry, same order
    std::uint32_t root = 0;
};
} // namespace cabir::toml
