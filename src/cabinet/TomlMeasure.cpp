/*
 * Runs single steps of the Emitter walk over a Measure, so that length, item count and failure add
 * up in the caller's measure from call to call and no text is kept.
 */
#include "cabinet/TomlMeasure.h"

#include "cabinet/TomlEmitter.h"

namespace cabir::toml
{
void measureTable (Measure& measure, const Table& table, const std::string& path, std::size_t depth)
{
    Emitter<Measure> (measure).table (table, path, depth);
}

void measureValue (Measure& measure, const Value& value, std::size_t depth, bool multiLine)
{
    Emitter<Measure> (measure).value (value, depth, multiLine);
}

void measureInlineTable (Measure& measure, const Table& table, std::size_t depth)
{
    Emitter<Measure> (measure).inlineTable (table, depth);
}

void measureScalar (Measure& measure, const Value& value, bool multiLine)
{
    Emitter<Measure> (measure).scalar (value, multiLine);
}
} // namespace cabir::toml
