#pragma once

#include "cabinet/TomlPosition.h"
#include "cabinet/TomlValue.h"

#include <string>

namespace cabir::toml
{
// One key of a table with its value and where the key stood in the text.
struct Entry
{
    std::string key;
    Value value;
    Position keyPosition;
};
} // namespace cabir::toml
