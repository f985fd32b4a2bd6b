#pragma once

#include <cstdint>

namespace cabir::toml
{
// Where a key, value or table began in a text: line and column counted from 1, the column
// in UTF-8 lead bytes so that it matches what an editor shows. Things built in code carry
// {0, 0}.
struct Position
{
    std::uint32_t line = 0;
    std::uint32_t column = 0;

    bool operator== (const Position& other) const noexcept
    {
        return line == other.line && column == other.column;
    }
    bool operator!= (const Position& other) const noexcept { return ! (*this == other); }
};
} // namespace cabir::toml
