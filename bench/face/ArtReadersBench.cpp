// The amp faces' art readers on hand-made files, as an editor reads them through the art
// lookup: what each costs in time and how far it raises the process's peak memory. Beside
// each, its peer on the same input in the same run: the intact art for the damaged one, for
// text that is not UTF-8 the reading a character at a time the products had before, for a
// header claiming a huge picture the decode that checked only the sides.
// Every case writes its file fresh into a folder of its own. Report the median of repeats:
//   art_readers_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "CheckoutPaths.h"
#include "GuiBenchMain.h"

#include "appkit/CheckedSvg.h"
#include "console/MidiPanel.h"
#include "face/ArtFolders.h"
#include "processor/AmpProcessor.h"
#include "products/ProductRegistry.h"

#include <benchmark/benchmark.h>
#include <webp/decode.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

namespace
{
constexpr const char* product = "MossdenAmp";
constexpr const char* variable = "MOSSDEN_ART_DIR";

// A folder of the run's own that the product's art variable points at; the settings and
// data an opened editor writes go into it too, and no factory folder is read.
const juce::File& folder()
{
    static const juce::File f = [] {
        auto made = juce::File::createTempFile ("art-readers");
        made.createDirectory();
        setenv (variable, made.getFullPathName().toRawUTF8(), 1);
        setenv ("TONEWELL_APP_SUPPORT", made.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
        setenv ("TONEWELL_FACTORY_DIR", made.getChildFile ("no-factory").getFullPathName().toRawUTF8(), 1);
        return made;
    }();
    return f;
}

double peakMegabytes()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_maxrss / 1024.0;
}

// Runs the reading once per iteration and reports how far the peak memory rose over it.
template <typename Read>
void measure (benchmark::State& state, Read read)
{
    const double before = peakMegabytes();
    for (auto _ : state)
        benchmark::DoNotOptimize (read());
    state.counters["peak_rise_MB"] = peakMegabytes() - before;
}

void write (const char* name, const std::string& bytes)
{
    folder().getChildFile (name).deleteFile();
    folder().getChildFile (name).replaceWithData (bytes.data(), bytes.size());
}

std::string latin1 (std::size_t size)
{
    std::string text;
    for (std::size_t i = 0; text.size() < size; ++i)
        text += i % 61 == 60 ? '\n' : (char) (0xa0 + i % 96);
    return text;
}

// The command list as the products read it, of a size in KiB that is not UTF-8.
void CommandsNotUtf8 (benchmark::State& state)
{
    write ("midi.txt", latin1 ((std::size_t) state.range (0) * 1024));
    measure (state, [] { return tonewell::face::artText (product, "midi.txt", variable).length(); });
}

// Its peer: the file's bytes appended one character at a time, as the reader did before.
void CommandsByCharacter (benchmark::State& state)
{
    write ("midi.txt", latin1 ((std::size_t) state.range (0) * 1024));
    measure (state, [] {
        juce::MemoryBlock bytes;
        folder().getChildFile ("midi.txt").loadFileAsData (bytes);
        juce::String text;
        text.preallocateBytes (bytes.getSize() * 2);
        for (size_t i = 0; i < bytes.getSize(); ++i)
            text += juce::String::charToString ((juce::juce_wchar) static_cast<const uint8_t*> (bytes.getData())[i]);
        return text.length();
    });
}

// The MIDI panel laid out on a command list of 64 KiB in one line, read as the console reads it.
void PanelOnOneLongLine (benchmark::State& state)
{
    write ("midi.txt", std::string ((std::size_t) tonewell::face::largestArtText, 'x'));
    const auto text = tonewell::face::artText (product, "midi.txt", variable);
    measure (state, [&text] { return tonewell::face::MidiPanel (product, text).listHeight(); });
}

std::string nestedGroups (int depth)
{
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">";
    for (int i = 0; i < depth; ++i)
        text += "<g>";
    text += "<rect width=\"10\" height=\"10\"/>";
    for (int i = 0; i < depth; ++i)
        text += "</g>";
    return text + "</svg>";
}

// The mark read and built as an editor does (argument: 0 the drawn mark, 1 5,000 nested
// groups, 2 a radius of 1e30, 3 a width of 3e9).
void MarkRead (benchmark::State& state)
{
    const std::string drawn = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\"><circle cx=\"50\" cy=\"50\" r=\"46\" "
                              "fill=\"none\" stroke=\"#ff8a3d\" stroke-width=\"5\"/><path d=\"M14 52 Q32 22 50 50 Q68 22 86 52 Q68 40 "
                              "50 68 Q32 40 14 52 Z\"/></svg>";
    const std::string marks[] = {
        drawn, nestedGroups (5000),
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\"><circle cx=\"50\" cy=\"50\" r=\"1e30\"/></svg>",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"3e9\" height=\"100\"><rect width=\"10\" height=\"10\"/></svg>",
    };
    write ("mark.svg", marks[state.range (0)]);
    measure (state, [] {
        const auto text = tonewell::face::artMark (product, variable);
        return vardo::appkit::CheckedSvg::fromText (text.toRawUTF8(), text.getNumBytesAsUTF8()).drawable != nullptr;
    });
    state.SetLabel (state.range (0) == 0 ? "drawn" : "refused");
}

std::string claimedWebp()
{
    std::string header { 'R', 'I', 'F', 'F', 81, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'L', 69, 0, 0, 0, 0x2f };
    const uint32_t bits = 16382u | 16382u << 14;
    for (int i = 0; i < 4; ++i)
        header += (char) (bits >> (8 * i));
    header.resize (89, '\0');
    return header;
}

// A picture as an editor loads a piece (argument: 0 the art's own lamp, 1 a header claiming
// 16383 x 16383 pixels, 2 a link to /dev/zero, 3 a pipe).
void PieceRead (benchmark::State& state)
{
    const auto file = folder().getChildFile ("lamp-0.webp");
    file.deleteFile();
    switch (state.range (0))
    {
        case 0:
        {
            juce::Image lamp (juce::Image::ARGB, 120, 120, true);
            juce::Graphics (lamp).fillAll (juce::Colours::orange);
            juce::MemoryOutputStream png;
            juce::PNGImageFormat().writeImageToStream (lamp, png);
            file.replaceWithData (png.getData(), png.getDataSize());
            break;
        }
        case 1: write ("lamp-0.webp", claimedWebp()); break;
        case 2: juce::File ("/dev/zero").createSymbolicLink (file, true); break;
        default: mkfifo (file.getFullPathName().toRawUTF8(), 0600); break;
    }
    measure (state, [] { return tonewell::face::loadArt (product, "lamp-0.webp", variable, tonewell::face::largestPiecePixels).getWidth(); });
}

// Its peer on the claiming header: the sides checked only and the buffer cleared before the
// decode, as the art decoder did before.
void PieceReadSidesOnly (benchmark::State& state)
{
    write ("lamp-0.webp", claimedWebp());
    measure (state, [] {
        juce::MemoryBlock bytes;
        folder().getChildFile ("lamp-0.webp").loadFileAsData (bytes);
        const auto* data = static_cast<const uint8_t*> (bytes.getData());
        WebPBitstreamFeatures features;
        if (WebPGetFeatures (data, bytes.getSize(), &features) != VP8_STATUS_OK || features.width > 16383 || features.height > 16383)
            return false;
        std::vector<uint8_t> bgra ((size_t) features.width * 4 * (size_t) features.height);
        return WebPDecodeBGRAInto (data, bytes.getSize(), bgra.data(), bgra.size(), features.width * 4) != nullptr;
    });
}

// What a host does: the Mossden console opened on its art, whole (argument 0) or with the
// hand-made pieces above in place of its own (argument 1).
void EditorOpen (benchmark::State& state)
{
    const juce::File faces (TONEWELL_ART_FACES);
    const auto art = folder().getChildFile ("set");
    art.deleteRecursively();
    faces.getChildFile (product).copyDirectoryTo (art);
    if (state.range (0) == 1)
    {
        for (const char* name : { "lamp-0.webp", "knob-tone.webp", "fader-cap.webp" })
            art.getChildFile (name).deleteFile();
        juce::File ("/dev/zero").createSymbolicLink (art.getChildFile ("lamp-0.webp"), true);
        mkfifo (art.getChildFile ("fader-cap.webp").getFullPathName().toRawUTF8(), 0600);
        art.getChildFile ("mark.svg").replaceWithText (nestedGroups (5000));
        const auto text = latin1 (100 * 1024);
        art.getChildFile ("midi.txt").replaceWithData (text.data(), text.size());
    }
    setenv (variable, art.getFullPathName().toRawUTF8(), 1);
    auto processor = tonewell::products::createForCode ("Mssd", juce::AudioProcessor::wrapperType_Standalone);
    measure (state, [&processor] {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
        return editor->getWidth();
    });
    setenv (variable, folder().getFullPathName().toRawUTF8(), 1);
}
} // namespace

BENCHMARK (CommandsNotUtf8)->Arg (50)->Arg (64)->Arg (100)->Arg (1024)->Unit (benchmark::kMillisecond);
BENCHMARK (CommandsByCharacter)->Arg (50)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (PanelOnOneLongLine)->Unit (benchmark::kMillisecond);
BENCHMARK (MarkRead)->DenseRange (0, 3)->Unit (benchmark::kMillisecond);
BENCHMARK (PieceRead)->DenseRange (0, 3)->Unit (benchmark::kMillisecond);
BENCHMARK (PieceReadSidesOnly)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (EditorOpen)->DenseRange (0, 1)->Iterations (5)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    folder();
    const int result = runGuiBenchmarks (argc, argv);
    folder().deleteRecursively();
    return result;
}
