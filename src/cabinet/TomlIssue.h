#pragma once

#include "cabinet/TomlPosition.h"

#include <cstdint>
#include <string>

namespace cabir::toml
{
// One problem met while reading a record out of a document. The reader collects them all
// and its caller decides which are fatal.
struct Issue
{
    enum Kind : std::int32_t
    {
        missing = 0,      // a required key is absent
        wrongType = 1,
        outOfRange = 2,   // out of range or not representable
        unrecognised = 3  // a key nobody read
    };

    std::int32_t kind = missing;
    std::int32_t tolerated = 0; // 1 only for unrecognised keys of a tolerant reader
    std::string path;           // dotted path, each part as the writer writes keys
    Position position;          // of the table (missing), the value, or the key (unrecognised)
};
} // namespace cabir::toml
