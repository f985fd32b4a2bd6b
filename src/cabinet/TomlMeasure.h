#pragma once

#include "cabinet/TomlTable.h"
#include "cabinet/TomlValue.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace cabir::toml
{
// The writer's twin that only adds up lengths. It walks a document with exactly the
// writer's steps and checks, so it fails exactly where writing would; the parser uses it
// to refuse any document that could not be written back.
class Measure
{
public:
    std::size_t length = 0;
    std::size_t itemCount = 0;
    bool failed = false;

    void append (std::string_view bytes) noexcept { length += bytes.size(); }
    std::size_t size() const noexcept { return length; }
};

void measureTable (Measure& measure, const Table& table, const std::string& path, std::size_t depth);
void measureValue (Measure& measure, const Value& value, std::size_t depth, bool multiLine);
void measureInlineTable (Measure& measure, const Table& table, std::size_t depth);
void measureScalar (Measure& measure, const Value& value, bool multiLine);
} // namespace cabir::toml
