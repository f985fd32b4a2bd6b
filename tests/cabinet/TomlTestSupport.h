#pragma once

#include "cabinet/TomlParser.h"
#include "cabinet/TomlTable.h"

#include <optional>
#include <string>
#include <string_view>

namespace cabir::toml::test
{
// A compact picture of a document for expectations: tables "{k=v,...}" in entry order,
// inline tables "i{...}", arrays "[...]", arrays of tables "[[...]]", decimals "d(m,n)"
// ("d(-0,n)" for a negative zero), strings quoted with \xNN for bytes outside printable
// ASCII.
std::string dump (const Table& table);

// The same with keys sorted and the inline mark only where it changes the written form
// (not inside inline tables): equal for documents that hold the same data.
std::string canonicalDump (const Table& table);

ParseResult parseText (std::string_view text);

// The written document, or nothing when the writer fails.
std::optional<std::string> writeDocument (const Table& root);

// The parsed root or a readable failure for test messages.
std::string describe (const ParseResult& result);
} // namespace cabir::toml::test
