#pragma once

#include "cabinet/TomlIssue.h"
#include "cabinet/TomlRange.h"
#include "cabinet/TomlTable.h"
#include "cabinet/TomlValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cabir::toml
{
// Reads known keys of one table into typed fields. Every key looked at is marked; what
// goes wrong is appended to the shared issue list instead of stopping the caller, and a
// failed read leaves the output untouched so the caller's default stays.
class Reader
{
public:
    // The table and the issue list are borrowed and must outlive the reader.
    Reader (const Table& table, std::vector<Issue>& issues, bool tolerateUnrecognised, std::string path);

    // The key's value (and marks it), or nullptr; a missing key that is not optional is an
    // issue at the table's position.
    const Value* find (std::string_view key, bool optional);

    void readInt (std::string_view key, std::int64_t& out, Range<std::int64_t> range, bool optional);
    void readString (std::string_view key, std::string& out, bool optional);

    // Absence of these is never an issue.
    void readBool (std::string_view key, bool& out);
    void readNumber (std::string_view key, double& out, Range<double> range); // integer or decimal

    // A reader over the sub-table under key, sharing the issue list and the tolerance.
    // Nothing when the key is absent; a value that is not a table is a wrong-type issue.
    std::optional<Reader> child (std::string_view key);

    void addIssue (std::int32_t kind, std::string issuePath, Position position);

    // Reports every key nobody looked at, once; later calls do nothing.
    void finish();

    // The path of a key of this table: this path, ".", and the key as the writer writes it.
    std::string pathOf (std::string_view key) const;

private:
    const Table* table;
    std::vector<Issue>* issues;
    bool tolerance;
    std::string path;
    std::vector<bool> visited;
    bool finished = false;
};
} // namespace cabir::toml
