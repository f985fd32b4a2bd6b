#include "cabinet/TomlWriter.h"

#include "cabinet/TomlEmitter.h"

namespace cabir::toml
{
void writeTable (Writer& writer, const Table& table, const std::string& path, std::size_t depth)
{
    Emitter<Writer> (writer).table (table, path, depth);
}

void writeHeader (Writer& writer, std::string_view path, bool arrayOfTables)
{
    Emitter<Writer> (writer).header (path, arrayOfTables);
}

void writeKey (Writer& writer, std::string_view key)
{
    Emitter<Writer> (writer).key (key);
}

void writeValue (Writer& writer, const Value& value, std::size_t depth, bool multiLine)
{
    Emitter<Writer> (writer).value (value, depth, multiLine);
}

void writeInlineTable (Writer& writer, const Table& table, std::size_t depth)
{
    Emitter<Writer> (writer).inlineTable (table, depth);
}

void writeScalar (Writer& writer, const Value& value, bool multiLine)
{
    Emitter<Writer> (writer).scalar (value, multiLine);
}

void writeEscaped (Writer& writer, unsigned char byte)
{
    Emitter<Writer> (writer).escaped (byte);
}
} // namespace cabir::toml
