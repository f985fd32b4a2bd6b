/*
 * Turns documents into compact text that tests can compare and print, and wraps the parser and
 * writer in single calls. Dumper walks a table recursively, with table and value calling each
 * other and passing down whether they are already inside an inline table. Its canonical flag
 * separates the two public dumps.
 */
#include "TomlTestSupport.h"

#include "cabinet/TomlWriter.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace cabir::toml::test
{
namespace
{
std::string quoted (std::string_view bytes)
{
    std::string out = "\"";
    for (const char c : bytes)
    {
        // A plain char may be negative, so 0xC3 would fail the comparison for the wrong reason and
        // print as FFFFFFC3.
        const auto byte = static_cast<unsigned char> (c);
        // Quotes and backslashes become \x22 and \x5C, so a quote in the output can only be a
        // delimiter.
        if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\')
            out += c;
        else
        {
            char code[8];
            std::snprintf (code, sizeof (code), "\\x%02X", byte);
            out += code;
        }
    }
    return out + "\"";
}

std::string keyText (std::string_view key)
{
    // The empty key needs its own check, since all_of is true for an empty range.
    const bool bare = ! key.empty() && std::all_of (key.begin(), key.end(), [] (char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
    return bare ? std::string (key) : quoted (key);
}

std::string decimalText (const Decimal& d)
{
    // A zero mantissa has no sign to print, so the flag supplies it.
    const auto mantissa = d.negativeZero ? std::string ("-0") : std::to_string (d.mantissa);
    return "d(" + mantissa + "," + std::to_string (d.decimals) + ")";
}

struct Dumper
{
    bool canonical;

    std::string table (const Table& t, bool insideInline) const
    {
        // Sorting pointers leaves the table itself untouched and copies no entries.
        std::vector<const Entry*> entries;
        for (const auto& e : t.entries())
            entries.push_back (&e);
        if (canonical)
            std::sort (entries.begin(), entries.end(), [] (auto* a, auto* b) { return a->key < b->key; });

        // Everything inside an inline table is written inline anyway, so the canonical dump omits
        // the inner mark: i{a=i{}} becomes i{a={}}.
        const bool markInline = t.isInline && ! (canonical && insideInline);
        std::string out = markInline ? "i{" : "{";
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            if (i > 0)
                out += ",";
            out += keyText (entries[i]->key) + "=" + value (entries[i]->value, insideInline || t.isInline);
        }
        return out + "}";
    }

    std::string value (const Value& v, bool insideInline) const
    {
        switch (v.kind())
        {
            case Value::Kind::string: return quoted (v.asString());
            case Value::Kind::integer: return std::to_string (v.asInteger());
            case Value::Kind::decimal: return decimalText (v.asDecimal());
            case Value::Kind::boolean: return v.asBoolean() ? "true" : "false";
            case Value::Kind::array:
            {
                std::string out = "[";
                for (std::size_t i = 0; i < v.asArray().size(); ++i)
                    out += (i > 0 ? "," : "") + value (v.asArray()[i], insideInline);
                return out + "]";
            }
            case Value::Kind::table: return table (v.asTable(), insideInline);
            case Value::Kind::arrayOfTables:
            {
                std::string out = "[[";
                for (std::size_t i = 0; i < v.asTables().size(); ++i)
                    out += (i > 0 ? "," : "") + table (v.asTables()[i], insideInline);
                return out + "]]";
            }
        }
        return "?";
    }
};
} // namespace

std::string dump (const Table& table)
{
    return Dumper { false }.table (table, false);
}

std::string canonicalDump (const Table& table)
{
    return Dumper { true }.table (table, false);
}

ParseResult parseText (std::string_view text)
{
    return parse (text.data(), text.size());
}

std::optional<std::string> writeDocument (const Table& root)
{
    Writer writer;
    writeTable (writer, root, {}, 0);
    // The writer reports failure through a flag and not a return value, so text it had gathered
    // before failing is dropped here.
    if (writer.failed)
        return std::nullopt;
    return writer.text;
}

std::string describe (const ParseResult& result)
{
    if (const auto* root = std::get_if<Table> (&result))
        return "ok " + dump (*root);
    const auto& e = std::get<ParseError> (result);
    return "error " + std::to_string (e.kind) + " at " + std::to_string (e.line) + ":" + std::to_string (e.column);
}
} // namespace cabir::toml::test
