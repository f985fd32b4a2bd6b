#include "cabinet/TomlValue.h"

#include "cabinet/TomlTable.h"

namespace cabir::toml
{
Value::Value() : payload (false) {}
Value::~Value() = default;
Value::Value (Value&& other) noexcept = default;
Value& Value::operator= (Value&& other) noexcept = default;

Value::Value (const Value& other) : position (other.position)
{
    if (const auto* table = std::get_if<std::unique_ptr<Table>> (&other.payload))
        payload = std::make_unique<Table> (**table);
    else
        std::visit (
            [this] (const auto& item) {
                using Item = std::decay_t<decltype (item)>;
                if constexpr (! std::is_same_v<Item, std::unique_ptr<Table>>)
                    payload = item;
            },
            other.payload);
}

Value& Value::operator= (const Value& other)
{
    if (this != &other)
        *this = Value (other);
    return *this;
}

Value Value::ofString (std::string text, Position where)
{
    Value v;
    v.payload = std::move (text);
    v.position = where;
    return v;
}

Value Value::ofInteger (std::int64_t number, Position where)
{
    Value v;
    v.payload = number;
    v.position = where;
    return v;
}

Value Value::ofDecimal (Decimal number, Position where)
{
    Value v;
    v.payload = number;
    v.position = where;
    return v;
}

Value Value::ofBoolean (bool flag, Position where)
{
    Value v;
    v.payload = flag;
    v.position = where;
    return v;
}

Value Value::ofArray (std::vector<Value> elements, Position where)
{
    Value v;
    v.payload = std::move (elements);
    v.position = where;
    return v;
}

Value Value::ofTable (Table table, Position where)
{
    Value v;
    v.payload = std::make_unique<Table> (std::move (table));
    v.position = where;
    return v;
}

Value Value::ofTables (std::vector<Table> tables, Position where)
{
    Value v;
    v.payload = std::move (tables);
    v.position = where;
    return v;
}
} // namespace cabir::toml
