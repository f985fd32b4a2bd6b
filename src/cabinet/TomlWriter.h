#pragma once

#include "cabinet/TomlTable.h"
#include "cabinet/TomlValue.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace cabir::toml
{
// The text being written. Once failed, every writing step returns at once and the text is
// to be discarded: there are no partial documents.
class Writer
{
public:
    std::string text;
    std::size_t itemCount = 0;
    bool failed = false;

    void append (std::string_view bytes) { text.append (bytes.data(), bytes.size()); }
    std::size_t size() const noexcept { return text.size(); }
};

// Writes a table's body: its key/value lines in entry order, then a section for each
// standard sub-table and each array of standard tables. The root goes in with an empty
// path at depth 0. Fails beyond the limits of TomlLimits.h.
void writeTable (Writer& writer, const Table& table, const std::string& path, std::size_t depth);

// A blank line (unless the text is empty), then "[path]" or "[[path]]".
void writeHeader (Writer& writer, std::string_view path, bool arrayOfTables);

// Bare when the key is non-empty and only A-Z a-z 0-9 _ -, otherwise quoted and escaped.
void writeKey (Writer& writer, std::string_view key);

// Strings holding LF use the multi-line form only where multiLine is allowed (a table's
// own lines); arrays of inline tables then go one table per line.
void writeValue (Writer& writer, const Value& value, std::size_t depth, bool multiLine);

void writeInlineTable (Writer& writer, const Table& table, std::size_t depth);

void writeScalar (Writer& writer, const Value& value, bool multiLine);

// One byte of a quoted string or key: the short escapes, \u00XX for other control bytes
// and 0x7F, everything else (TAB and UTF-8 included) as it is.
void writeEscaped (Writer& writer, unsigned char byte);
} // namespace cabir::toml
