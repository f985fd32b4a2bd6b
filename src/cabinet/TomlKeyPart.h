#pragma once

#include "cabinet/TomlPosition.h"

#include <cstddef>
#include <string>

namespace cabir::toml
{
// One part of a dotted key as it stood in the text.
struct KeyPart
{
    std::string text;
    std::size_t offset = 0; // byte offset of its first byte
    Position position;
};
} // namespace cabir::toml
