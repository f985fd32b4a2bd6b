#pragma once

#include "cabinet/TomlKeyPart.h"
#include "cabinet/TomlParseError.h"
#include "cabinet/TomlTable.h"
#include "cabinet/TomlValue.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cabir::toml
{
using ParseResult = std::variant<Table, ParseError>;

// Parses cab TOML: a strict subset of TOML 1.0 (basic strings, integers, fixed-point
// decimals, booleans, arrays of one scalar kind, tables, inline tables, arrays of tables)
// within fixed limits. Gives the root table or the first error; malformed input never
// throws, and time and memory stay bounded by the input's size.
ParseResult parse (const char* bytes, std::size_t length);

// The working state of one parse.
class Parser
{
public:
    Parser (const char* bytes, std::size_t length);
    Parser (const Parser&) = delete;
    Parser& operator= (const Parser&) = delete;

    // Runs once: the root is moved into the result.
    ParseResult run();

private:
    struct ErrorSlot
    {
        bool set = false;
        std::uint32_t kind = 0;
        std::size_t offset = 0;
    };

    struct PositionCache
    {
        std::size_t offset = 0;
        std::uint32_t line = 1;
        std::uint32_t column = 1;
    };

    struct Digits
    {
        std::uint64_t value = 0; // integer digits then fraction digits
        bool overflow = false;
    };

    void prescan();
    void parseLines();
    void parseHeaderLine();
    void parseKeyValueLine();

    std::vector<KeyPart> parseKey (std::size_t enclosingParts, bool inInlineTable);
    void openHeader (const std::vector<KeyPart>& parts, bool arrayOfTables, Position where);
    Table* descend (Table& table, const KeyPart& part, bool dotted);
    void assignValue (Table& table, const std::vector<KeyPart>& parts, Value value);
    Value* insertNew (Table& table, const KeyPart& part, Value value);

    Value parseValue (std::size_t enclosingParts);
    Value parseArray (std::size_t enclosingParts);
    Value parseInlineTable (std::size_t enclosingParts);
    Value parseScalar();
    Value parseNumber (std::string_view token, std::size_t offset, Position where);
    std::size_t parseDigits (std::string_view token, std::size_t& i, bool fraction, Digits& digits, std::size_t offset);
    std::string parseBasicString (bool isKey);
    bool parseEscape (std::string& out, bool multiLine);

    int peek (std::size_t ahead = 0) const noexcept;
    bool atEnd() const noexcept { return pos >= end; }
    bool atLineEnd() const noexcept;
    bool atLineEndOrComment() const noexcept;
    void skipWhitespace() noexcept;
    void skipComment() noexcept;
    void skipLineEnd() noexcept;
    void skipBlankLines() noexcept;
    bool expectLineEnd();

    void fail (std::uint32_t kind, std::size_t offset) noexcept;
    bool failed() const noexcept { return error.set; }
    Position positionAt (std::size_t offset) noexcept;
    ParseError errorAt (std::uint32_t kind, std::size_t offset) noexcept;

    const unsigned char* input;
    std::size_t length;
    std::size_t end;     // the length, or the first byte the pre-scan refused
    std::size_t pos = 0;
    ErrorSlot error;
    ErrorSlot prescanError;
    PositionCache cache;
    std::size_t itemCount = 0;
    Table root;
    Table* current = &root;
    std::size_t headerParts = 0;
};
} // namespace cabir::toml
