// The checked readers on texts of about 1.8 MB: a properties file whose values are heavy
// with escapes (accepted: the check and JUCE's parser together), the same with all its
// escapes in one value (refused by the check, which the parser then never sees), and a
// settings file of the same size. Reported as bytes per second.
#include "appkit/CheckedJson.h"
#include "appkit/CheckedXml.h"
#include "appkit/JsonCheck.h"
#include "appkit/XmlCheck.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
constexpr std::size_t targetBytes = 1800 * 1024;

// Many values, each with dozens of escaped characters, as cabinet descriptions have,
// in groups of five below the root.
std::string escapedProperties()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n";
    for (int i = 0; text.size() < targetBytes; ++i)
    {
        text += "  <GROUP>\n";
        for (int k = 0; k < 5; ++k)
        {
            text += "    <VALUE name=\"k" + std::to_string (k) + "\" val=\"";
            for (int j = 0; j < 10; ++j)
                text += "box = &quot;4x12&quot;&#10;";
            text += "\"/>\n";
        }
        text += "  </GROUP>\n";
    }
    return text + "</PROPERTIES>\n";
}

// One value holding every escape: quadratic for JUCE's parser, refused by the check.
std::string oneEscapedValue()
{
    std::string text = "<PROPERTIES><VALUE name=\"a\" val=\"";
    while (text.size() < targetBytes)
        text += "&amp;";
    return text + "\"/></PROPERTIES>";
}

std::string settingsJson()
{
    std::string text = "{\n  \"items\": [\n";
    for (int i = 0; text.size() < targetBytes; ++i)
        text += "    {\"name\": \"caf\\u00e9 \\ud83d\\ude00 " + std::to_string (i)
              + "\", \"values\": [123456789, -0.5e-3, true, null]},\n";
    return text + "    {}\n  ]\n}\n";
}

template <typename Read>
void run (benchmark::State& state, const std::string& text, Read read)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (read (text));
    state.SetBytesProcessed (static_cast<std::int64_t> (state.iterations()) * static_cast<std::int64_t> (text.size()));
}

void xmlCheckOnly (benchmark::State& state)
{
    static const auto text = escapedProperties();
    if (! vardo::appkit::XmlCheck::of (text.data(), text.size()).ok())
        state.SkipWithError ("the escaped text was refused");
    run (state, text, [] (const std::string& t) { return vardo::appkit::XmlCheck::of (t.data(), t.size()).ok(); });
}

void xmlCheckedRead (benchmark::State& state)
{
    static const auto text = escapedProperties();
    run (state, text, [] (const std::string& t) { return vardo::appkit::CheckedXml::fromText (t.data(), t.size()).xml != nullptr; });
}

void xmlRefusedRead (benchmark::State& state)
{
    static const auto text = oneEscapedValue();
    run (state, text, [] (const std::string& t) { return vardo::appkit::CheckedXml::fromText (t.data(), t.size()).xml != nullptr; });
}

void jsonCheckedRead (benchmark::State& state)
{
    static const auto text = settingsJson();
    run (state, text, [] (const std::string& t) { return vardo::appkit::CheckedJson::fromText (t.data(), t.size()).ok(); });
}
} // namespace

BENCHMARK (xmlCheckOnly)->Unit (benchmark::kMillisecond);
BENCHMARK (xmlCheckedRead)->Unit (benchmark::kMillisecond);
BENCHMARK (xmlRefusedRead)->Unit (benchmark::kMillisecond);
BENCHMARK (jsonCheckedRead)->Unit (benchmark::kMillisecond);
BENCHMARK_MAIN();
