// libFuzzer entry for the TOML parser. Built with clang and -fsanitize=fuzzer it runs
// under libFuzzer; the gtest driver in TomlFuzzTest.cpp feeds it mutated samples otherwise.
//
// Besides "never crashes", every accepted text must write back within the limits, the
// measure must match the written length, and the written text must parse to the same
// document and write again byte for byte.
//
// A libFuzzer build, from the repository root (one command):
//   clang++ -std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined -Isrc -Itests/cabinet
//       src/cabinet/Toml*.cpp tests/cabinet/TomlFuzz.cpp tests/cabinet/TomlTestSupport.cpp -o toml_fuzzer
#include "TomlTestSupport.h"

#include "cabinet/TomlMeasure.h"
#include "cabinet/TomlParser.h"
#include "cabinet/TomlWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
void check (bool holds, const char* what)
{
    if (! holds)
    {
        std::fprintf (stderr, "toml fuzz: %s\n", what);
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using namespace cabir::toml;

    const auto result = parse (reinterpret_cast<const char*> (data), size);
    if (const auto* error = std::get_if<ParseError> (&result))
    {
        check (error->kind >= 1 && error->kind <= 31, "error kind out of range");
        check (error->line >= 1 && error->column >= 1, "error without a position");
        return 0;
    }

    const auto& root = std::get<Table> (result);
    Writer writer;
    writeTable (writer, root, {}, 0);
    check (! writer.failed, "accepted document does not write");
    Measure measure;
    measureTable (measure, root, {}, 0);
    check (! measure.failed && measure.length == writer.text.size(), "measure disagrees with the writer");

    const auto reread = parse (writer.text.data(), writer.text.size());
    const auto* again = std::get_if<Table> (&reread);
    check (again != nullptr, "written text does not parse");
    check (test::canonicalDump (*again) == test::canonicalDump (root), "written text parses to another document");
    check (test::writeDocument (*again).value_or ("") == writer.text, "writing is not stable");
    return 0;
}
