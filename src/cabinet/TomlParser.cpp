/*
 * Turns bytes into a tree of tables in one forward pass, with a pre-scan before it and a measuring
 * walk after it. The pre-scan lowers `end` to the first refused byte, and the line loop, which
 * reads through `peek`, then treats that point as the end of the text. A header line walks from
 * the root and leaves `current` and `headerParts` set for the key lines below it, whose paths
 * start at `current`. Errors are not thrown: `fail` keeps the first one, the values returned after
 * it are placeholders, and callers test `failed()` before using a result.
 */
#include "cabinet/TomlParser.h"

#include "cabinet/TomlLimits.h"
#include "cabinet/TomlMeasure.h"
#include "cabinet/TomlUtf8.h"

#include <algorithm>
#include <utility>

namespace cabir::toml
{
namespace
{
// Kept as int so that they compare directly with what `peek` returns, which is a byte or -1.
constexpr int lineFeed = '\n';
constexpr int carriageReturn = '\r';
constexpr int tab = '\t';

bool isDigit (int c) noexcept
{
    return c >= '0' && c <= '9';
}

// The -1 that `peek` gives at the end is no key byte either, so a loop over key bytes stops there
// without a bounds check.
bool isBareKeyByte (int c) noexcept
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit (c) || c == '_' || c == '-';
}

// Gives -1 for anything but a hex digit, the end of input included, so an escape cut short by the
// end counts as a bad escape.
int hexValue (int c) noexcept
{
    if (isDigit (c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Where a bare value (number or word) ends.
bool endsToken (int c) noexcept
{
    return c == ' ' || c == tab || c == lineFeed || c == carriageReturn || c == '#' || c == ','
           || c == ']' || c == '}';
}

// An existing key met again: a second value for it (26), or a value where a table that
// can still grow stands (28).
std::uint32_t conflictOf (const Value& existing)
{
    // A table from `{ }` is sealed and counts as a finished value; one built by headers or dotted
    // keys could still grow.
    if (existing.kind() == Value::Kind::table)
        return existing.asTable().state == TableState::inlined ? ParseError::duplicateKey
                                                                : ParseError::keyConflict;
    if (existing.kind() == Value::Kind::arrayOfTables)
    {
        const auto& tables = existing.asTables();
        // After `a = [{x = 1}]`, a second `a = 2` is a duplicate (26). After `[[b.a]]` and then
        // `[b]`, the line `a = 2` meets an array that headers can extend, so it is a conflict
        // (28).
        return tables.empty() || tables.back().isInline ? ParseError::duplicateKey
                                                        : ParseError::keyConflict;
    }
    return ParseError::duplicateKey;
}
} // namespace

ParseResult parse (const char* bytes, std::size_t length)
{
    return Parser (bytes, length).run();
}

// Bytes are viewed as unsigned so that those from 0x80 up stay positive and cannot be mistaken for
// the -1 of `peek`.
Parser::Parser (const char* bytes, std::size_t byteCount)
    : input (reinterpret_cast<const unsigned char*> (bytes)), length (byteCount), end (byteCount)
{
    root.position = { 1, 1 };
}

// Checks go from cheapest to dearest, and each one bounds or guards the next: size first, then the
// byte scan, the parse, and the measuring walk over a complete tree.
ParseResult Parser::run()
{
    // Reported at the first byte past the limit, which exists because the text is longer than
    // that.
    if (length > limits::maxTextBytes)
        return errorAt (ParseError::inputTooLong, limits::maxTextBytes);
    // The mark is itself well-formed UTF-8 (U+FEFF), so it gets a check of its own that names it.
    if (length >= 3 && input[0] == 0xEF && input[1] == 0xBB && input[2] == 0xBF)
        return errorAt (ParseError::byteOrderMark, 0);

    // Must come before the line loop, because it sets `end`. Running into a lowered `end` can
    // raise a secondary error: for `a = "x` followed by a control byte, the parser reports an
    // unterminated string at offset 6, the very offset of the control byte, and the comparison
    // below puts the real cause back.
    prescan();
    parseLines();

    // A refused byte always makes the text fail; an earlier error of the parser's own wins.
    if (prescanError.set && (! error.set || error.offset >= prescanError.offset))
        error = prescanError;
    if (error.set)
        return errorAt (error.kind, error.offset);

    Measure measure;
    // Walks from the root with an empty path at depth 0. A failure has no single place in the
    // text, so it is reported at the end of it.
    measureTable (measure, root, {}, 0);
    if (measure.failed)
        return errorAt (ParseError::inputTooLong, length);
    return ParseResult (std::in_place_index<0>, std::move (root));
}

// Finds the first byte no text may hold; parsing then stops short of it.
void Parser::prescan()
{
    // Records the refusal and shortens the readable input together, so the parser cannot read the
    // refused byte through `peek`.
    auto refuse = [this] (std::uint32_t kind, std::size_t offset) {
        prescanError = { true, kind, offset };
        end = offset;
    };

    std::size_t i = 0;
    while (i < length)
    {
        const auto byte = input[i];
        // A carriage return passes only as the first half of CR LF, and both bytes are stepped
        // over at once. Any carriage return before `end` is therefore followed by a line feed.
        if (byte == carriageReturn)
        {
            if (i + 1 < length && input[i + 1] == lineFeed)
            {
                i += 2;
                continue;
            }
            return refuse (ParseError::bareCarriageReturn, i);
        }
        // Applies everywhere, inside strings and comments too. Carriage return was dealt with
        // above, which leaves tab and line feed as the allowed control bytes.
        if (byte == 0x7F || (byte < 0x20 && byte != tab && byte != lineFeed))
            return refuse (ParseError::controlCharacter, i);
        if (byte >= 0x80)
        {
            // The remaining length keeps the check inside the buffer. Stepping over the whole
            // sequence means the next round starts on a new character.
            const auto sequence = utf8SequenceLength (input + i, length - i);
            if (sequence == 0)
                return refuse (ParseError::malformedUtf8, i);
            i += sequence;
            continue;
        }
        ++i;
    }
}

// Header and key lines stop in front of their line end, and the next round consumes it as an empty
// line. Every round therefore moves forward, sets an error or reaches the end.
void Parser::parseLines()
{
    while (! failed() && ! atEnd())
    {
        skipWhitespace();
        skipComment();
        if (atEnd())
            break;
        if (atLineEnd())
            skipLineEnd();
        else if (peek() == '[')
            parseHeaderLine();
        else
            parseKeyValueLine();
    }
}

void Parser::parseHeaderLine()
{
    // Taken before `pos` moves, so the table's position is that of its first bracket.
    const auto where = positionAt (pos);
    // The two brackets must touch. In `[ [a]]` the second byte is a space, so this is read as a
    // plain header and fails when the key starts with a bracket.
    const bool arrayOfTables = peek (1) == '[';
    pos += arrayOfTables ? 2 : 1;

    const auto parts = parseKey (0, false);
    if (failed())
        return;
    // Blanks before the first closing bracket were skipped by `parseKey`; none may stand between
    // two closing brackets, so `[[a] ]` fails at the space.
    for (int bracket = arrayOfTables ? 2 : 1; bracket > 0; --bracket)
    {
        if (peek() != ']')
            return fail (ParseError::headerNotClosed, pos);
        ++pos;
    }
    // The tree is touched only once the whole line has proved good; `[a] x` opens nothing.
    if (expectLineEnd())
        openHeader (parts, arrayOfTables, where);
}

void Parser::parseKeyValueLine()
{
    const auto parts = parseKey (headerParts, false);
    if (failed())
        return;
    if (peek() != '=')
        return fail (ParseError::equalsExpected, pos);
    ++pos;
    skipWhitespace();

    // The depth handed on covers the open header and this key, so keys of an inline table in the
    // value are counted on top of both.
    auto value = parseValue (headerParts + parts.size());
    if (! failed() && expectLineEnd())
        assignValue (*current, parts, std::move (value));
}

// Reads parts until no dot follows and leaves `pos` after any trailing blanks, directly on what
// the caller tests next. On success there is at least one part, which lets callers use `back()`;
// after an error the list may be incomplete.
std::vector<KeyPart> Parser::parseKey (std::size_t enclosingParts, bool inInlineTable)
{
    std::vector<KeyPart> parts;
    for (;;)
    {
        skipWhitespace();
        // Reports a line that stops inside `{ }` as an unclosed table instead of a missing key.
        if (inInlineTable && atLineEndOrComment())
        {
            fail (ParseError::inlineTableNotClosed, pos);
            return parts;
        }
        // Tested before each part is read, so the enclosing parts and these together cannot exceed
        // the limit. Under a three-part header, `a.b = {c = 1}` passes 5 into the value and
        // reaches depth 6 with `c`.
        if (enclosingParts + parts.size() >= limits::maxDepth)
        {
            fail (ParseError::keyTooDeep, pos);
            return parts;
        }

        KeyPart part;
        part.offset = pos;
        part.position = positionAt (pos);
        if (peek() == '"')
            part.text = parseBasicString (true);
        else
        {
            while (isBareKeyByte (peek()))
            {
                // Fails when one more key byte follows a full-length key; a key of exactly the
                // limit passes.
                if (pos - part.offset == limits::maxKeyBytes)
                {
                    fail (ParseError::keyTooLong, pos);
                    return parts;
                }
                ++pos;
            }
            // Catches `= 1` and `a..b`. An empty quoted key takes the other branch and is not
            // refused here.
            if (pos == part.offset)
            {
                fail (ParseError::keyExpected, pos);
                return parts;
            }
            part.text.assign (reinterpret_cast<const char*> (input + part.offset), pos - part.offset);
        }
        if (failed())
            return parts;
        parts.push_back (std::move (part));

        skipWhitespace();
        // Dots inside quotes were consumed with the string, so `"a.b".c` has two parts.
        if (peek() != '.')
            return parts;
        ++pos;
    }
}

void Parser::openHeader (const std::vector<KeyPart>& parts, bool arrayOfTables, Position where)
{
    // All parts but the last are walked or created as tables. The last one is handled apart,
    // because what may already stand there depends on the kind of header.
    Table* table = &root;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i)
        if ((table = descend (*table, parts[i], false)) == nullptr)
            return;

    const auto& last = parts.back();
    auto* existing = table->find (last.text);

    if (! arrayOfTables)
    {
        if (existing == nullptr)
        {
            Table defined;
            defined.state = TableState::header;
            defined.position = where;
            // `current` points into the tree. Key lines insert only into that table or below it,
            // so the containers holding it do not move; the next header walks from the root again
            // and replaces the pointer.
            if (auto* stored = insertNew (*table, last, Value::ofTable (std::move (defined), where)))
                current = &stored->asTable();
        }
        else if (existing->kind() != Value::Kind::table
                 || existing->asTable().state == TableState::inlined)
            fail (ParseError::keyConflict, last.offset);
        else if (existing->asTable().state != TableState::implicit)
            fail (ParseError::tableRedefined, last.offset);
        else
        {
            // A table that exists only because a longer path named it may be defined once: `[a.b]`
            // then `[a]` is fine, but a second `[a]` finds the state `header` and is refused.
            auto& promoted = existing->asTable();
            promoted.state = TableState::header;
            promoted.position = where;
            current = &promoted;
        }
    }
    else
    {
        // The array is stored empty and counts as one item, and its table counts as another below.
        // The first `[[a]]` thus uses two items and each later one uses one.
        if (existing == nullptr)
            existing = insertNew (*table, last, Value::ofTables ({}, where));
        if (existing == nullptr)
            return;
        auto* tables = existing->kind() == Value::Kind::arrayOfTables ? &existing->asTables() : nullptr;
        // An array written as `[{...}]` cannot be extended by headers. An empty one passes, since
        // that is how it looks just after creation above.
        if (tables == nullptr || (! tables->empty() && tables->back().isInline))
            fail (ParseError::keyConflict, last.offset);
        else if (tables->size() >= limits::maxElements)
            fail (ParseError::tooManyElements, last.offset);
        else if (itemCount >= limits::maxItems)
            fail (ParseError::tooManyItems, last.offset);
        else
        {
            ++itemCount;
            Table defined;
            defined.state = TableState::header;
            defined.position = where;
            tables->push_back (std::move (defined));
            // Taken after the push, because growing the vector can move its elements.
            current = &tables->back();
        }
    }

    // Sets the depth from which the key lines under this header count.
    if (! failed())
        headerParts = parts.size();
}

// One step down a key path: into a table (made when missing), or into the last table of
// an array of tables reached by a header.
Table* Parser::descend (Table& table, const KeyPart& part, bool dotted)
{
    auto* existing = table.find (part.text);
    if (existing == nullptr)
    {
        Table made;
        // The state decides whether a header may define the table later: `implicit` can be
        // promoted, `dotted` cannot, so `a.b = 1` followed by `[a]` is refused as a redefinition.
        made.state = dotted ? TableState::dotted : TableState::implicit;
        made.position = part.position;
        auto* stored = insertNew (table, part, Value::ofTable (std::move (made), part.position));
        return stored == nullptr ? nullptr : &stored->asTable();
    }

    if (existing->kind() == Value::Kind::table)
    {
        auto& found = existing->asTable();
        // An inline table is closed to additions: after `a = {b = 1}`, both `a.c = 2` and `[a.c]`
        // fail here.
        if (found.state == TableState::inlined)
        {
            fail (ParseError::keyConflict, part.offset);
            return nullptr;
        }
        // Dotted keys may not reach into a table with its own header: `[a.b]`, `[a]`, then `b.c =
        // 1` is refused.
        if (found.state == TableState::header && dotted)
        {
            fail (ParseError::tableRedefined, part.offset);
            return nullptr;
        }
        // Claims a so far implicit table for dotted keys. After `[a.b.c]`, `[a]` and `b.x = 1`, a
        // header `[a.b]` is refused.
        if (dotted)
            found.state = TableState::dotted;
        return &found;
    }

    if (existing->kind() == Value::Kind::arrayOfTables && ! dotted)
    {
        // A header path goes on in the newest element, so `[a.b]` after two `[[a]]` lines lands in
        // the second one.
        auto& tables = existing->asTables();
        if (! tables.empty() && ! tables.back().isInline)
            return &tables.back();
    }
    fail (ParseError::keyConflict, part.offset);
    return nullptr;
}

// Serves key lines and inline tables alike. The starting table is used without going through
// `descend`, which is why an inline table can be filled although its state is already `inlined`.
void Parser::assignValue (Table& table, const std::vector<KeyPart>& parts, Value value)
{
    Table* target = &table;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i)
        if ((target = descend (*target, parts[i], true)) == nullptr)
            return;

    const auto& last = parts.back();
    // Looked up first so that the error can tell a duplicate from a conflict, which a failed
    // insert could not.
    if (const auto* existing = target->find (last.text))
        return fail (conflictOf (*existing), last.offset);
    insertNew (*target, last, std::move (value));
}

// The common way for a new key into a table, so tables made along a path count towards the item
// limit as well as values. The limit is tested before counting, so `itemCount` does not pass it
// here. Null means that an error was recorded.
Value* Parser::insertNew (Table& table, const KeyPart& part, Value value)
{
    if (itemCount >= limits::maxItems)
    {
        fail (ParseError::tooManyItems, part.offset);
        return nullptr;
    }
    ++itemCount;
    if (! table.insert (part.text, std::move (value), part.position))
    {
        fail (ParseError::duplicateKey, part.offset);
        return nullptr;
    }
    return table.find (part.text);
}

// The first byte decides. Depth is passed on only where more keys can follow; a scalar has none.
Value Parser::parseValue (std::size_t enclosingParts)
{
    if (peek() == '[')
        return parseArray (enclosingParts);
    if (peek() == '{')
        return parseInlineTable (enclosingParts);
    return parseScalar();
}

// Scalars of one kind, or inline tables (then an array of tables). Arrays do not nest.
Value Parser::parseArray (std::size_t enclosingParts)
{
    const auto where = positionAt (pos);
    ++pos;
    // At most one of these two lists is ever filled, so their sizes can be added to get the
    // element count.
    std::vector<Value> elements;
    std::vector<Table> tables;

    for (;;)
    {
        skipBlankLines();
        if (atEnd())
        {
            fail (ParseError::unterminatedArray, pos);
            break;
        }
        // Also reached after a comma, so `[1, 2,]` is accepted. `[,]` goes on to `parseScalar` and
        // fails for want of a value.
        if (peek() == ']')
        {
            ++pos;
            break;
        }
        if (elements.size() + tables.size() >= limits::maxElements)
        {
            fail (ParseError::tooManyElements, pos);
            break;
        }

        // Kept so that a mixed array is reported at the start of the offending element, not after
        // it.
        const auto elementOffset = pos;
        if (peek() == '{')
        {
            // The array adds no level of its own to the key depth.
            auto element = parseInlineTable (enclosingParts);
            if (failed())
                break;
            // A table element counts as an item besides the keys inside it, which were counted
            // while it was read. Scalar elements are not counted.
            if (itemCount >= limits::maxItems)
            {
                fail (ParseError::tooManyItems, elementOffset);
                break;
            }
            ++itemCount;
            if (! elements.empty())
            {
                fail (ParseError::mixedArray, elementOffset);
                break;
            }
            tables.push_back (std::move (element.asTable()));
        }
        else
        {
            // A nested array ends up here as well and is refused, because a bracket cannot start a
            // scalar.
            auto element = parseScalar();
            if (failed())
                break;
            // The first element fixes the kind: `[1, "a"]` fails at the string.
            if (! tables.empty() || (! elements.empty() && element.kind() != elements.front().kind()))
            {
                fail (ParseError::mixedArray, elementOffset);
                break;
            }
            elements.push_back (std::move (element));
        }

        skipBlankLines();
        if (atEnd())
        {
            fail (ParseError::unterminatedArray, pos);
            break;
        }
        if (peek() == ']')
        {
            ++pos;
            break;
        }
        if (peek() != ',')
        {
            fail (ParseError::arraySeparatorExpected, pos);
            break;
        }
        ++pos;
    }

    // An empty `[]` has no tables, so it becomes a plain array that headers cannot extend.
    if (! tables.empty())
        return Value::ofTables (std::move (tables), where);
    return Value::ofArray (std::move (elements), where);
}

// "{ key = value, ... }" on one line, no trailing comma; sealed once closed.
Value Parser::parseInlineTable (std::size_t enclosingParts)
{
    const auto where = positionAt (pos);
    ++pos;
    Table table;
    // Both marks are needed: `isInline` is what the array checks look at, and the `inlined` state
    // is what stops `descend`.
    table.isInline = true;
    table.state = TableState::inlined;
    table.position = where;

    skipWhitespace();
    // Only here may the brace come without a key before it. After a comma `parseKey` insists on a
    // key, so `{a = 1,}` fails.
    if (peek() == '}')
    {
        ++pos;
        return Value::ofTable (std::move (table), where);
    }

    for (;;)
    {
        const auto parts = parseKey (enclosingParts, true);
        if (failed())
            break;
        if (atLineEndOrComment())
        {
            fail (ParseError::inlineTableNotClosed, pos);
            break;
        }
        if (peek() != '=')
        {
            fail (ParseError::equalsExpected, pos);
            break;
        }
        ++pos;
        skipWhitespace();
        // Tested before the value is read, since `parseScalar` would report a line end as a
        // missing value.
        if (atLineEndOrComment())
        {
            fail (ParseError::inlineTableNotClosed, pos);
            break;
        }

        // An array in this place skips line ends between its elements, so it may span lines even
        // though the table itself may not.
        auto value = parseValue (enclosingParts + parts.size());
        if (failed())
            break;
        assignValue (table, parts, std::move (value));
        if (failed())
            break;

        skipWhitespace();
        if (peek() == ',')
        {
            ++pos;
            continue;
        }
        if (peek() == '}')
        {
            ++pos;
            break;
        }
        fail (atLineEndOrComment() ? ParseError::inlineTableNotClosed : ParseError::inlineSeparatorExpected, pos);
        break;
    }
    return Value::ofTable (std::move (table), where);
}

Value Parser::parseScalar()
{
    const int first = peek();
    // These bytes mean that no value was written at all, which is reported differently from a
    // value that starts wrongly.
    if (atEnd() || first == lineFeed || first == carriageReturn || first == '#' || first == ','
        || first == ']' || first == '}')
    {
        fail (ParseError::valueExpected, pos);
        return {};
    }

    const auto start = pos;
    const auto where = positionAt (pos);
    if (first == '"')
        return Value::ofString (parseBasicString (false), where);

    // Lets through only what can begin a number, `true` or `false`. It also ensures that the token
    // below has at least one byte, which `parseNumber` relies on when it reads `token[0]`.
    if (! isDigit (first) && first != '+' && first != '-' && first != 't' && first != 'f')
    {
        fail (ParseError::badValueStart, pos);
        return {};
    }

    while (! atEnd() && ! endsToken (peek()))
        ++pos;
    const std::string_view token (reinterpret_cast<const char*> (input + start), pos - start);
    // Only exact words match. Something like `trueish` falls through to `parseNumber`, which finds
    // no digits and reports a bad number.
    if (token == "true" || token == "false")
        return Value::ofBoolean (token == "true", where);
    return parseNumber (token, start, where);
}

// Decimal integers and fixed-point decimals only: no exponents, specials, other bases,
// dates or times. Errors point at the start of the number.
Value Parser::parseNumber (std::string_view token, std::size_t offset, Position where)
{
    // Traced for `-1_250.50`: the sign is set aside, both digit runs collect into 125050 with two
    // fraction digits, and the result is mantissa -125050 with 2 decimals. The trailing zero is
    // kept.
    std::size_t i = 0;
    bool negative = false;
    if (token[0] == '+' || token[0] == '-')
    {
        negative = token[0] == '-';
        ++i;
    }

    Digits digits;
    const auto integerStart = i;
    const auto integerDigits = parseDigits (token, i, false, digits, offset);
    if (failed())
        return {};
    // Refuses a lone sign and leading zeros such as `007`, while `0` and `0.5` pass.
    if (integerDigits == 0 || (integerDigits > 1 && token[integerStart] == '0'))
    {
        fail (ParseError::badNumber, offset);
        return {};
    }

    std::size_t fractionDigits = 0;
    const bool isDecimal = i < token.size() && token[i] == '.';
    if (isDecimal)
    {
        ++i;
        fractionDigits = parseDigits (token, i, true, digits, offset);
        if (failed())
            return {};
        if (fractionDigits == 0)
        {
            fail (ParseError::badNumber, offset);
            return {};
        }
    }
    // Whatever is left over spoils the number: `1e5`, `0x10` and `1.2.3` all stop here.
    if (i < token.size())
    {
        fail (ParseError::badNumber, offset);
        return {};
    }

    if (isDecimal)
    {
        // The cast below relies on `maxMantissa` fitting into a signed 64-bit integer.
        if (digits.overflow || digits.value > limits::maxMantissa)
        {
            fail (ParseError::mantissaTooLarge, offset);
            return {};
        }
        const auto magnitude = static_cast<std::int64_t> (digits.value);
        Decimal d;
        d.mantissa = negative ? -magnitude : magnitude;
        d.decimals = static_cast<std::uint8_t> (fractionDigits);
        // A mantissa of 0 cannot carry a sign, so `-0.0` needs this flag to stay distinct from
        // `0.0`.
        d.negativeZero = negative && magnitude == 0;
        return Value::ofDecimal (d, where);
    }

    // The negative side reaches one further than the positive one in 64 bits.
    const std::uint64_t limit = negative ? 0x8000000000000000ULL : 0x7FFFFFFFFFFFFFFFULL;
    if (digits.overflow || digits.value > limit)
    {
        fail (ParseError::integerOutOfRange, offset);
        return {};
    }
    // Negated as unsigned, because -9223372036854775808 has no positive signed counterpart to
    // negate. Its magnitude 0x8000000000000000 subtracted from zero gives the same bits, which is
    // that number.
    const auto number = negative ? static_cast<std::int64_t> (0ULL - digits.value)
                                 : static_cast<std::int64_t> (digits.value);
    return Value::ofInteger (number, where);
}

// A run of digits where "_" may only stand between two digits. Gives the digit count.
std::size_t Parser::parseDigits (std::string_view token, std::size_t& i, bool fraction, Digits& digits, std::size_t offset)
{
    // Counts digits without underscores and starts afresh for each run, so `1._5` is refused
    // although digits came before the point.
    std::size_t count = 0;
    while (i < token.size())
    {
        const int c = static_cast<unsigned char> (token[i]);
        if (isDigit (c))
        {
            if (fraction && count == limits::maxDecimals)
            {
                fail (ParseError::tooManyDecimals, offset);
                return count;
            }
            const auto digit = static_cast<std::uint64_t> (c - '0');
            // Asks whether value * 10 + digit would still fit, before computing it. With
            // 1844674407370955161 so far, a 5 just fits and a 6 does not. The flag stays set and
            // reading goes on, so a later syntax error in the same number is still found first.
            if (digits.value > (~0ULL - digit) / 10)
                digits.overflow = true;
            else
                digits.value = digits.value * 10 + digit;
            ++count;
            ++i;
        }
        else if (c == '_')
        {
            // Needs a digit on either side: `1__0`, `1_` and `1_.5` fail.
            if (count == 0 || i + 1 >= token.size() || ! isDigit (static_cast<unsigned char> (token[i + 1])))
            {
                fail (ParseError::badNumber, offset);
                return count;
            }
            ++i;
        }
        else
            break;
    }
    return count;
}

// A basic string from its opening quote: single-line for keys, and for values unless it
// opens with three quotes.
std::string Parser::parseBasicString (bool isKey)
{
    const auto limit = isKey ? limits::maxKeyBytes : limits::maxStringBytes;
    const auto tooLong = isKey ? ParseError::keyTooLong : ParseError::stringTooLong;
    // Keys do not open with three quotes: there the second quote closes an empty key and the third
    // is left for the caller to refuse.
    const bool multiLine = ! isKey && peek (1) == '"' && peek (2) == '"';
    pos += multiLine ? 3 : 1;
    if (multiLine)
    {
        // A line end directly after the opening quotes is not part of the string.
        if (peek() == lineFeed)
            ++pos;
        else if (peek() == carriageReturn && peek (1) == lineFeed)
            pos += 2;
    }

    std::string out;
    for (;;)
    {
        if (atEnd())
        {
            fail (ParseError::unterminatedString, pos);
            return out;
        }
        // Start of the piece read in this round; a string that grows too long is reported at the
        // piece that went over.
        const auto at = pos;
        const int c = peek();
        bool closed = false;
        if (c == '"' && ! multiLine)
        {
            ++pos;
            return out;
        }
        if (c == '"')
        {
            std::size_t run = 0;
            while (peek (run) == '"')
                ++run;
            // Three close the string; up to two more just before them are content.
            const auto content = run < 3 ? run : std::min<std::size_t> (run - 3, 2);
            // Four quotes give one of content and close the string. Seven give two of content and
            // consume five, leaving two that the caller refuses.
            out.append (content, '"');
            pos += run < 3 ? run : content + 3;
            closed = run >= 3;
        }
        else if (c == '\\')
        {
            if (! parseEscape (out, multiLine))
                return out;
        }
        else if (c == lineFeed || c == carriageReturn)
        {
            if (! multiLine)
            {
                fail (ParseError::unterminatedString, pos);
                return out;
            }
            if (c == carriageReturn && peek (1) != lineFeed)
            {
                fail (ParseError::bareCarriageReturn, pos);
                return out;
            }
            // CR LF is stored as a single line feed, so both line-end styles give the same value.
            pos += c == carriageReturn ? 2 : 1;
            out += '\n';
        }
        else
        {
            // The bound is `end`, not the full length. Whole sequences are copied, so the size
            // check below cannot split a character.
            const auto sequence = utf8SequenceLength (input + pos, end - pos);
            if (sequence == 0)
            {
                fail (ParseError::malformedUtf8, pos);
                return out;
            }
            out.append (reinterpret_cast<const char*> (input + pos), sequence);
            pos += sequence;
        }

        // Measures decoded bytes, not source bytes. It runs after every piece, so the string
        // exceeds the limit by no more than one piece before it is refused.
        if (out.size() > limit)
        {
            fail (tooLong, at);
            return out;
        }
        // Acted on only after the size check, because the quotes just before the closing three may
        // be what goes over the limit.
        if (closed)
            return out;
    }
}

// The escape at the current backslash; false after an error.
bool Parser::parseEscape (std::string& out, bool multiLine)
{
    const auto at = pos;
    ++pos;
    if (atEnd())
    {
        fail (ParseError::unterminatedString, pos);
        return false;
    }

    const int c = peek();
    // Pairs of the letter after the backslash and the byte it stands for, hence the step of two.
    const char* const shortForms = "b\bt\tn\nf\fr\r\"\"\\\\";
    for (const char* s = shortForms; *s != '\0'; s += 2)
        if (c == *s)
        {
            out += s[1];
            ++pos;
            return true;
        }

    if (c == 'u' || c == 'U')
    {
        ++pos;
        std::uint32_t codePoint = 0;
        // Exactly 4 or 8 digits are required. Eight hex digits fill 32 bits, so the sum cannot
        // overflow.
        for (int i = c == 'u' ? 4 : 8; i > 0; --i)
        {
            const int digit = hexValue (peek());
            if (digit < 0)
            {
                fail (ParseError::badUnicodeEscape, at);
                return false;
            }
            codePoint = codePoint * 16 + static_cast<std::uint32_t> (digit);
            ++pos;
        }
        if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        {
            fail (ParseError::badUnicodeEscape, at);
            return false;
        }
        appendUtf8 (out, codePoint);
        return true;
    }

    // A line-ending backslash joins lines: it drops the line end and the blanks after it.
    if (multiLine && (c == ' ' || c == tab || c == lineFeed || c == carriageReturn))
    {
        skipWhitespace();
        if (! atLineEnd())
        {
            fail (ParseError::badEscape, at);
            return false;
        }
        // Drops any number of blank lines and stops on the first other byte. A `#` is such a byte,
        // since it is content inside a string.
        for (;;)
        {
            skipWhitespace();
            if (! atLineEnd())
                return true;
            skipLineEnd();
        }
    }

    fail (ParseError::badEscape, at);
    return false;
}

// Gives -1 at `end` and beyond, so callers can look ahead freely.
int Parser::peek (std::size_t ahead) const noexcept
{
    return pos + ahead < end ? input[pos + ahead] : -1;
}

bool Parser::atLineEnd() const noexcept
{
    const int c = peek();
    return c == lineFeed || c == carriageReturn;
}

bool Parser::atLineEndOrComment() const noexcept
{
    return atEnd() || atLineEnd() || peek() == '#';
}

void Parser::skipWhitespace() noexcept
{
    while (peek() == ' ' || peek() == tab)
        ++pos;
}

// Stops in front of the line end, which the callers need to see.
void Parser::skipComment() noexcept
{
    if (peek() != '#')
        return;
    while (! atEnd() && ! atLineEnd())
        ++pos;
}

void Parser::skipLineEnd() noexcept
{
    if (peek() == carriageReturn)
        pos += peek (1) == lineFeed ? 2 : 1;
    else if (peek() == lineFeed)
        ++pos;
}

// Whitespace, comments and line ends between array elements.
void Parser::skipBlankLines() noexcept
{
    for (;;)
    {
        skipWhitespace();
        skipComment();
        if (! atLineEnd())
            return;
        skipLineEnd();
    }
}

// Accepts blanks, a comment, and then a line end or the end of the text. The line end is not
// consumed; `parseLines` does that.
bool Parser::expectLineEnd()
{
    skipWhitespace();
    skipComment();
    if (! atEnd() && ! atLineEnd())
        fail (ParseError::lineEndExpected, pos);
    return ! failed();
}

void Parser::fail (std::uint32_t kind, std::size_t offset) noexcept
{
    // Later calls change nothing, so failures noticed while unwinding cannot hide the first cause.
    if (! error.set)
        error = { true, kind, offset };
}

// Line and column of an offset, carried forward from the last one asked for, so a parse
// that asks in order stays linear.
Position Parser::positionAt (std::size_t offset) noexcept
{
    // A step back starts again from the beginning of the text, which costs a full rescan up to the
    // offset.
    if (offset < cache.offset)
        cache = {};
    for (auto i = cache.offset; i < offset; ++i)
    {
        const auto byte = input[i];
        if (byte == lineFeed)
        {
            ++cache.line;
            // Continuation bytes (0x80 to 0xBF) add no column: in `é=1` the equals sign is at byte
            // offset 2 but in column 2, the same as after a one-byte letter.
            cache.column = 1;
        }
        else if (byte < 0x80 || byte > 0xBF)
            ++cache.column;
    }
    cache.offset = offset;
    return { cache.line, cache.column };
}

ParseError Parser::errorAt (std::uint32_t kind, std::size_t offset) noexcept
{
    const auto where = positionAt (offset);
    ParseError e;
    e.kind = kind;
    e.line = where.line;
    e.column = where.column;
    return e;
}
} // namespace cabir::toml
