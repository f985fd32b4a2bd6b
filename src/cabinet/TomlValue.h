#pragma once

#include "cabinet/TomlDecimal.h"
#include "cabinet/TomlPosition.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace cabir::toml
{
class Table;

// One value of a document: a scalar, an array of scalars of one kind, a table or an array
// of tables, plus the position where it began in the text. A value owns everything below
// it; copies are deep.
class Value
{
public:
    // The order is the order of the payload alternatives below.
    enum class Kind
    {
        string,
        integer,
        decimal,
        boolean,
        array,
        table,
        arrayOfTables
    };

    Value(); // the boolean false
    ~Value();
    Value (const Value& other);
    Value (Value&& other) noexcept;
    Value& operator= (const Value& other);
    Value& operator= (Value&& other) noexcept;

    static Value ofString (std::string text, Position where = {});
    static Value ofInteger (std::int64_t number, Position where = {});
    static Value ofDecimal (Decimal number, Position where = {});
    static Value ofBoolean (bool flag, Position where = {});
    static Value ofArray (std::vector<Value> elements, Position where = {});
    static Value ofTable (Table table, Position where = {});
    static Value ofTables (std::vector<Table> tables, Position where = {});

    Kind kind() const noexcept { return static_cast<Kind> (payload.index()); }
    bool isScalar() const noexcept { return kind() <= Kind::boolean; }

    // Each accessor requires the matching kind.
    const std::string& asString() const { return std::get<std::string> (payload); }
    std::int64_t asInteger() const { return std::get<std::int64_t> (payload); }
    const Decimal& asDecimal() const { return std::get<Decimal> (payload); }
    bool asBoolean() const { return std::get<bool> (payload); }
    const std::vector<Value>& asArray() const { return std::get<std::vector<Value>> (payload); }
    std::vector<Value>& asArray() { return std::get<std::vector<Value>> (payload); }
    const Table& asTable() const { return *std::get<std::unique_ptr<Table>> (payload); }
    Table& asTable() { return *std::get<std::unique_ptr<Table>> (payload); }
    const std::vector<Table>& asTables() const { return std::get<std::vector<Table>> (payload); }
    std::vector<Table>& asTables() { return std::get<std::vector<Table>> (payload); }

    Position position;

private:
    // A table sits behind a pointer so that a value stays small and a table handed out by
    // reference keeps its address while its parent grows.
    using Payload = std::variant<std::string,
                                 std::int64_t,
                                 Decimal,
                                 bool,
                                 std::vector<Value>,
                                 std::unique_ptr<Table>,
                                 std::vector<Table>>;
    Payload payload;
};
} // namespace cabir::toml
