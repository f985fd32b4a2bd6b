// How long resolving a description section takes: a built-in box section, and texts whose
// sections name the same parents many times over (fan-out 2, 4 and 8 across twelve levels).
// The peer on the same table walks every path through the inheritance graph, as the
// resolver did before it kept resolved sections; its fan-out 8 run is left out (8^8 paths).
#include "cabinet/BuiltInTables.h"
#include "cabinet/DescriptionTable.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace cabir::synth;

namespace
{
// Parents as the format lists them: split at ",", spaces trimmed, empty parts skipped.
std::vector<std::string> parentsOf (const Keys& keys)
{
    std::vector<std::string> parents;
    const auto found = keys.find ("inherit");
    if (found == keys.end())
        return parents;
    std::string part;
    auto flush = [&] {
        const auto first = part.find_first_not_of (' ');
        const auto last = part.find_last_not_of (' ');
        if (first != std::string::npos)
            parents.push_back (part.substr (first, last - first + 1));
        part.clear();
    };
    for (const char c : found->second)
        if (c == ',')
            flush();
        else
            part += c;
    flush();
    return parents;
}

Keys resolveEveryPath (const Table& table, const std::string& name, int depth = 0)
{
    Keys result;
    for (const auto& [sectionName, keys] : table)
    {
        if (sectionName != name)
            continue;
        if (depth <= 7)
            for (const auto& parent : parentsOf (keys))
                layOver (result, resolveEveryPath (table, parent, depth + 1));
        layOver (result, keys);
    }
    return result;
}

Table fanOut (int parents)
{
    std::string text;
    for (int i = 0; i < 12; ++i)
    {
        std::string list;
        for (int k = 0; k < parents; ++k)
            list += (k > 0 ? ", f" : "f") + std::to_string (i + 1);
        text += "[f" + std::to_string (i) + "]\ninherit = " + list + "\nk" + std::to_string (i) + " = 1\n";
    }
    return parseTable (text);
}

void builtInBox (benchmark::State& state)
{
    const auto& table = tableForBox ("4x12-closed");
    for (auto _ : state)
        benchmark::DoNotOptimize (resolve (table, "4x12-closed cap"));
}

void builtInBoxEveryPath (benchmark::State& state)
{
    const auto& table = tableForBox ("4x12-closed");
    for (auto _ : state)
        benchmark::DoNotOptimize (resolveEveryPath (table, "4x12-closed cap"));
}

void fanOutText (benchmark::State& state)
{
    const auto table = fanOut (static_cast<int> (state.range (0)));
    for (auto _ : state)
        benchmark::DoNotOptimize (resolve (table, "f0"));
}

void fanOutTextEveryPath (benchmark::State& state)
{
    const auto table = fanOut (static_cast<int> (state.range (0)));
    for (auto _ : state)
        benchmark::DoNotOptimize (resolveEveryPath (table, "f0"));
}
} // namespace

BENCHMARK (builtInBox)->Unit (benchmark::kMicrosecond);
BENCHMARK (builtInBoxEveryPath)->Unit (benchmark::kMicrosecond);
BENCHMARK (fanOutText)->Arg (2)->Arg (4)->Arg (8)->Unit (benchmark::kMicrosecond);
BENCHMARK (fanOutTextEveryPath)->Arg (2)->Arg (4)->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
