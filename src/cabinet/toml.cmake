# TOML document model, writer, parser and typed reader behind the cab TOML texts.
list(APPEND CABINET_DSP_SOURCES
    TomlDecimal.cpp
    TomlValue.cpp
    TomlTable.cpp
    TomlUtf8.cpp
    TomlWriter.cpp
    TomlMeasure.cpp
    TomlParser.cpp
    TomlReader.cpp)
