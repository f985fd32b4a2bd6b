/*
 * Walks a table and writes it as TOML to a sink, which holds the output, the item count and the
 * failure flag. table() writes a table's plain keys first, then a section for each standard
 * subtable, then the arrays of tables, and is called again for the nested ones. value() hands an
 * entry to the inline, array or scalar steps. A failure sets a flag that nothing here clears, and
 * callers test it after a step, so the output left in a failed sink is incomplete.
 */
#pragma once

#include "cabinet/TomlLimits.h"
#include "cabinet/TomlTable.h"
#include "cabinet/TomlUtf8.h"
#include "cabinet/TomlValue.h"
#include "cabinet/TomlWriter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cabir::toml
{
// The one walk behind the writer and its measure. Sink is Writer (keeps the text) or
// Measure (counts its length); sharing the walk is what makes the measure fail exactly
// where the writer fails. Every step returns at once after a failure.
template <typename Sink>
class Emitter
{
public:
    explicit Emitter (Sink& target) noexcept : sink (target) {}

    // path is the section's name as written, empty for the root. An empty table may stand at the
    // deepest level, since only an entry would go one level further: depth 16 passes with no
    // entries and fails with one.
    void table (const Table& t, const std::string& path, std::size_t depth)
    {
        if (sink.failed)
            return;
        if (depth > limits::maxDepth)
            return fail();

        // This pass counts and checks all entries, sections too, so the two loops below need not.
        // Plain keys must come before the sections, because a key = value line after a [header]
        // would belong to that section.
        for (const auto& entry : t.entries())
        {
            if (! countItem())
                return;
            if (depth == limits::maxDepth || ! isWritableKey (entry.key))
                return fail();
            if (isSection (entry.value))
                continue;
            key (entry.key);
            sink.append (" = ");
            value (entry.value, depth + 1, true);
            sink.append ("\n");
            if (! checkTextLimit())
                return;
        }
        if (t.empty())
            return;

        for (const auto& entry : t.entries())
            if (entry.value.kind() == Value::Kind::table && ! entry.value.asTable().isInline)
            {
                const auto section = sectionPath (path, entry.key);
                header (section, false);
                table (entry.value.asTable(), section, depth + 1);
                if (sink.failed)
                    return;
            }

        // Arrays whose tables are all inline were written as values in the first pass. depth is
        // handed on unchanged because tableSections adds the level itself.
        for (const auto& entry : t.entries())
            if (entry.value.kind() == Value::Kind::arrayOfTables && isSection (entry.value))
            {
                tableSections (entry.value.asTables(), sectionPath (path, entry.key), depth);
                if (sink.failed)
                    return;
            }
    }

    void header (std::string_view path, bool arrayOfTables)
    {
        if (sink.failed)
            return;
        if (sink.size() > 0)
            sink.append ("\n");
        sink.append (arrayOfTables ? "[[" : "[");
        sink.append (path);
        sink.append (arrayOfTables ? "]]\n" : "]\n");
        checkTextLimit();
    }

    // An empty key or one with other characters is quoted: a.b becomes "a.b", so its dot does not
    // read as a path separator.
    void key (std::string_view k)
    {
        if (sink.failed)
            return;
        if (isBareKey (k))
            return sink.append (k);
        sink.append ("\"");
        for (const char c : k)
            escaped (static_cast<unsigned char> (c));
        sink.append ("\"");
    }

    void value (const Value& v, std::size_t depth, bool multiLine)
    {
        if (sink.failed)
            return;
        switch (v.kind())
        {
            case Value::Kind::arrayOfTables: return inlineTables (v.asTables(), depth, multiLine);
            // A table met here is written inline whatever its isInline says, which matters for a
            // standard table inside an inline one, where no section can be opened.
            case Value::Kind::table: return inlineTable (v.asTable(), depth);
            case Value::Kind::array: return array (v.asArray());
            default: return scalar (v, multiLine);
        }
    }

    void inlineTable (const Table& t, std::size_t depth)
    {
        if (sink.failed)
            return;
        if (depth > limits::maxDepth)
            return fail();
        if (t.empty())
            return sink.append ("{}");
        if (depth == limits::maxDepth)
        {
            countItem();
            return fail();
        }

        sink.append ("{ ");
        bool first = true;
        for (const auto& entry : t.entries())
        {
            if (! countItem())
                return;
            if (! isWritableKey (entry.key))
                return fail();
            if (! first)
                sink.append (", ");
            first = false;
            key (entry.key);
            sink.append (" = ");
            // Passing false keeps raw line breaks out: a string holding one is written with an
            // escape, as an inline table has to stay on its line.
            value (entry.value, depth + 1, false);
            if (! checkTextLimit())
                return;
        }
        sink.append (" }");
    }

    void scalar (const Value& v, bool multiLine)
    {
        if (sink.failed)
            return;
        switch (v.kind())
        {
            case Value::Kind::string: return string (v.asString(), multiLine);
            case Value::Kind::integer: return integer (v.asInteger());
            case Value::Kind::decimal: return decimal (v.asDecimal());
            case Value::Kind::boolean: return sink.append (v.asBoolean() ? "true" : "false");
            default: return fail();
        }
    }

    void escaped (unsigned char byte)
    {
        switch (byte)
        {
            case 0x08: return sink.append ("\\b");
            case 0x0A: return sink.append ("\\n");
            case 0x0C: return sink.append ("\\f");
            case 0x0D: return sink.append ("\\r");
            case '"': return sink.append ("\\\"");
            case '\\': return sink.append ("\\\\");
            default: break;
        }
        if ((byte < 0x20 && byte != '\t') || byte == 0x7F)
        {
            static constexpr char hex[] = "0123456789ABCDEF";
            const char code[] = { '\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0x0F] };
            return sink.append (std::string_view (code, sizeof (code)));
        }
        const char c = static_cast<char> (byte);
        sink.append (std::string_view (&c, 1));
    }

    static bool isBareKey (std::string_view k) noexcept
    {
        if (k.empty())
            return false;
        for (const char c : k)
            if (! isBareKeyByte (c))
                return false;
        return true;
    }

    static bool isBareKeyByte (char c) noexcept
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
               || c == '_' || c == '-';
    }

private:
    void fail() noexcept { sink.failed = true; }

    bool countItem() noexcept
    {
        if (++sink.itemCount > limits::maxItems)
            fail();
        return ! sink.failed;
    }

    // Called after a piece has been appended, so the output may run past the limit by that piece
    // before the walk fails. Exactly maxTextBytes still passes.
    bool checkTextLimit() noexcept
    {
        if (sink.size() > limits::maxTextBytes)
            fail();
        return ! sink.failed;
    }

    static bool isWritableKey (std::string_view k) noexcept
    {
        return k.size() <= limits::maxKeyBytes && isWellFormedUtf8 (k);
    }

    // Standard tables and arrays that hold any standard table get sections of their own;
    // an empty array of tables goes there too, where it fails.
    static bool isSection (const Value& v)
    {
        if (v.kind() == Value::Kind::table)
            return ! v.asTable().isInline;
        if (v.kind() != Value::Kind::arrayOfTables)
            return false;
        const auto& tables = v.asTables();
        if (tables.empty())
            return true;
        // One standard table is enough to give the whole array sections, since the two forms
        // cannot mix in one array; its inline members then get [[ ]] headers too.
        for (const auto& t : tables)
            if (! t.isInline)
                return true;
        return false;
    }

    // The key goes through a Writer even when the walk only measures, so the name is quoted just
    // as key() does it and its bytes do not reach the sink until header() appends them. Under mic,
    // the key a b gives mic."a b".
    static std::string sectionPath (const std::string& path, std::string_view k)
    {
        Writer keyText;
        Emitter<Writer> (keyText).key (k);
        return path.empty() ? keyText.text : path + "." + keyText.text;
    }

    // Each table counts as an item of its own, on top of the entry that holds the array. An empty
    // array fails because it would leave no header to show that it exists.
    void tableSections (const std::vector<Table>& tables, const std::string& section, std::size_t depth)
    {
        if (tables.empty() || tables.size() > limits::maxElements)
            return fail();
        for (const auto& t : tables)
        {
            if (! countItem())
                return;
            header (section, true);
            table (t, section, depth + 1);
            if (sink.failed)
                return;
        }
    }

    void inlineTables (const std::vector<Table>& tables, std::size_t depth, bool multiLine)
    {
        if (tables.empty() || tables.size() > limits::maxElements)
            return fail();
        sink.append (multiLine ? "[\n" : "[");
        bool first = true;
        for (const auto& t : tables)
        {
            if (! countItem())
                return;
            // Across lines each table ends with a comma, the last one too, which TOML allows in
            // arrays; on one line commas only part them.
            if (multiLine)
                sink.append ("    ");
            else if (! first)
                sink.append (", ");
            first = false;
            inlineTable (t, depth);
            if (multiLine)
            {
                sink.append (",\n");
                if (! checkTextLimit())
                    return;
            }
            if (sink.failed)
                return;
        }
        sink.append ("]");
    }

    void array (const std::vector<Value>& elements)
    {
        if (elements.size() > limits::maxElements)
            return fail();
        sink.append ("[");
        bool first = true;
        // With no elements the loop is skipped, giving [] without touching front(). Elements are
        // not counted as items, only held to maxElements.
        for (const auto& element : elements)
        {
            if (element.kind() != elements.front().kind())
                return fail();
            if (! first)
                sink.append (", ");
            first = false;
            scalar (element, false);
            if (sink.failed)
                return;
        }
        sink.append ("]");
    }

    void string (const std::string& s, bool multiLine)
    {
        if (s.size() > limits::maxStringBytes || ! isWellFormedUtf8 (s))
            return fail();
        if (multiLine && s.find ('\n') != std::string::npos)
        {
            // Raw line ends; a quote stays raw only when a byte other than a quote follows,
            // so three quotes never meet and the last one never touches the closing ones.
            sink.append ("\"\"\"\n");
            // TOML drops a line break right after the opening quotes, so the one written above
            // does not become part of the string. For x"" before a line break, the first quote is
            // escaped and the second stays raw.
            for (std::size_t i = 0; i < s.size(); ++i)
            {
                const char c = s[i];
                if (c == '\n' || (c == '"' && i + 1 < s.size() && s[i + 1] != '"'))
                    sink.append (std::string_view (&s[i], 1));
                else
                    escaped (static_cast<unsigned char> (c));
            }
            sink.append ("\"\"\"");
        }
        else
        {
            sink.append ("\"");
            for (const char c : s)
                escaped (static_cast<unsigned char> (c));
            sink.append ("\"");
        }
        checkTextLimit();
    }

    void integer (std::int64_t number)
    {
        if (number < 0)
            sink.append ("-");
        digits (number < 0 ? 0ULL - static_cast<std::uint64_t> (number) : static_cast<std::uint64_t> (number), 1);
    }

    void decimal (const Decimal& d)
    {
        if (! d.isValid())
            return fail();
        // The sign is written apart because the whole part may be 0 and would lose it: mantissa -5
        // with 3 decimals has 0 before the point and gives -0.005.
        if (d.mantissa < 0 || d.negativeZero)
            sink.append ("-");
        const auto magnitude = d.mantissa < 0 ? 0ULL - static_cast<std::uint64_t> (d.mantissa)
                                              : static_cast<std::uint64_t> (d.mantissa);
        std::uint64_t scale = 1;
        for (unsigned i = 0; i < d.decimals; ++i)
            scale *= 10;
        digits (magnitude / scale, 1);
        sink.append (".");
        digits (magnitude % scale, d.decimals);
    }

    // Decimal digits of n, padded with leading zeros to at least minDigits.
    void digits (std::uint64_t n, unsigned minDigits)
    {
        // 24 bytes hold the 20 digits of the largest 64-bit value, and the padding asked for is at
        // most 9. The do loop writes one digit even for 0.
        char buffer[24];
        std::size_t start = sizeof (buffer);
        do
        {
            buffer[--start] = static_cast<char> ('0' + n % 10);
            n /= 10;
        } while (n != 0);
        while (sizeof (buffer) - start < minDigits)
            buffer[--start] = '0';
        sink.append (std::string_view (buffer + start, sizeof (buffer) - start));
    }

    // The caller owns the sink, which must outlive the emitter. The emitter has no other state, so
    // several can carry on with one sink in turn.
    Sink& sink;
};
} // namespace cabir::toml
