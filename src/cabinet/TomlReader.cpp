#include "cabinet/TomlReader.h"

#include "cabinet/TomlWriter.h"

#include <utility>

namespace cabir::toml
{
namespace
{
// Integers read as numbers stay well inside the doubles' exact range.
constexpr std::uint64_t maxIntegerAsNumber = 900719925474099ULL;

std::uint64_t magnitudeOf (std::int64_t n) noexcept
{
    return n < 0 ? 0ULL - static_cast<std::uint64_t> (n) : static_cast<std::uint64_t> (n);
}
} // namespace

Reader::Reader (const Table& t, std::vector<Issue>& issueList, bool tolerateUnrecognised, std::string tablePath)
    : table (&t),
      issues (&issueList),
      tolerance (tolerateUnrecognised),
      path (std::move (tablePath)),
      visited (t.size(), false)
{
}

const Value* Reader::find (std::string_view key, bool optional)
{
    const auto number = table->locate (key);
    if (number == 0)
    {
        if (! optional)
            addIssue (Issue::missing, pathOf (key), table->position);
        return nullptr;
    }
    visited[number - 1] = true;
    return &table->entries()[number - 1].value;
}

void Reader::readInt (std::string_view key, std::int64_t& out, Range<std::int64_t> range, bool optional)
{
    const auto* value = find (key, optional);
    if (value == nullptr)
        return;
    if (value->kind() != Value::Kind::integer)
        return addIssue (Issue::wrongType, pathOf (key), value->position);
    if (! range.contains (value->asInteger()))
        return addIssue (Issue::outOfRange, pathOf (key), value->position);
    out = value->asInteger();
}

void Reader::readString (std::string_view key, std::string& out, bool optional)
{
    const auto* value = find (key, optional);
    if (value == nullptr)
        return;
    if (value->kind() != Value::Kind::string)
        return addIssue (Issue::wrongType, pathOf (key), value->position);
    out = value->asString();
}

void Reader::readBool (std::string_view key, bool& out)
{
    const auto* value = find (key, true);
    if (value == nullptr)
        return;
    if (value->kind() != Value::Kind::boolean)
        return addIssue (Issue::wrongType, pathOf (key), value->position);
    out = value->asBoolean();
}

void Reader::readNumber (std::string_view key, double& out, Range<double> range)
{
    const auto* value = find (key, true);
    if (value == nullptr)
        return;

    double number = 0.0;
    if (value->kind() == Value::Kind::integer)
    {
        if (magnitudeOf (value->asInteger()) > maxIntegerAsNumber)
            return addIssue (Issue::outOfRange, pathOf (key), value->position);
        number = static_cast<double> (value->asInteger());
    }
    else if (value->kind() == Value::Kind::decimal)
    {
        const auto& d = value->asDecimal();
        if (! d.isValid())
            return addIssue (Issue::outOfRange, pathOf (key), value->position);
        double scale = 1.0;
        for (unsigned i = 0; i < d.decimals; ++i)
            scale *= 10.0;
        number = d.negativeZero ? -0.0 : static_cast<double> (d.mantissa) / scale;
    }
    else
        return addIssue (Issue::wrongType, pathOf (key), value->position);

    if (! range.contains (number))
        return addIssue (Issue::outOfRange, pathOf (key), value->position);
    out = number;
}

std::optional<Reader> Reader::child (std::string_view key)
{
    const auto* value = find (key, true);
    if (value == nullptr)
        return std::nullopt;
    if (value->kind() != Value::Kind::table)
    {
        addIssue (Issue::wrongType, pathOf (key), value->position);
        return std::nullopt;
    }
    return Reader (value->asTable(), *issues, tolerance, pathOf (key));
}

void Reader::addIssue (std::int32_t kind, std::string issuePath, Position position)
{
    issues->push_back (Issue { kind, 0, std::move (issuePath), position });
}

void Reader::finish()
{
    if (finished)
        return;
    finished = true;
    const auto& entries = table->entries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (! visited[i])
            issues->push_back (Issue { Issue::unrecognised, tolerance ? 1 : 0, pathOf (entries[i].key),
                                       entries[i].keyPosition });
}

std::string Reader::pathOf (std::string_view key) const
{
    Writer keyText;
    writeKey (keyText, key);
    return path.empty() ? keyText.text : path + "." + keyText.text;
}
} // namespace cabir::toml
