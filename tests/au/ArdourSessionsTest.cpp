// Every plug-in of the bundle in Ardour itself, as a guitarist's session has it: a track
// (mono with strict I/O, mono without, stereo), the plug-in as LV2 and as VST3, a chord on
// the track, exported offline by Ardour and measured; then a control set and the session
// saved at once, with no pause, reopened and exported again. Ardour runs headless
// (ardour-lua, dummy audio back end) under a home of the test's own.
#include "ExportRun.h"
#include "HostedPlugin.h"
#include "CheckoutPaths.h"
#include "ThreadStacks.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "TempNames.h"

using namespace hosted;

namespace
{
constexpr double rate = 48000.0;
constexpr int chordSamples = 24000; // half a second
constexpr const char* ardourLibraries = "/usr/lib/ardour7";
constexpr const char* vst3Scanner = "/usr/lib/ardour7/ardour-vst3-scanner";
constexpr const char* ardourData = "/usr/share/ardour7";
// The program behind Debian's ardour7-export, which sets its folders and starts it.
constexpr const char* exportProgram = "/usr/lib/ardour7/utils/ardour7-export";

// The control the rows set: "Output Trim", -24 to 24 dB. Ardour shows an LV2 port in its
// own units and a VST3 parameter normalised.
constexpr float trimSetDb = -6.0f;
constexpr float trimSetNormalised = (trimSetDb + 24.0f) / 48.0f;

// A track as a guitarist sets it up.
struct Track
{
    const char* name;
    int inputs;
    bool strictIo;
};

const Track tracks[] = {
    { "mono, strict I/O", 1, true },
    { "mono, no strict I/O", 1, false },
    { "stereo", 2, true },
};

struct Row
{
    std::string id;
    bool vst3;
    Track track;
};

std::vector<Row> rowsFor (const PluginBuild& build)
{
    std::vector<Row> rows;
    for (const bool vst3 : { false, true })
        for (const auto& track : tracks)
            rows.push_back ({ juce::String (build.name).removeCharacters (" ").toStdString() + (vst3 ? "-vst3-" : "-lv2-")
                                  + std::to_string (track.inputs) + (track.strictIo ? "-strict" : "-loose"),
                              vst3, track });
    return rows;
}

juce::String describe (const Row& row)
{
    return juce::String (row.vst3 ? "VST3" : "LV2") + " on a " + row.track.name + " track";
}

// Three plucked strings of an A chord, a touch below -6 dBFS.
juce::AudioBuffer<float> chord()
{
    juce::AudioBuffer<float> buffer (1, chordSamples);
    buffer.clear();
    juce::Random random (49);
    for (const double hz : { 110.0, 164.81, 220.0 })
    {
        // Karplus-Strong: a burst of noise circulating in a line one period long.
        std::vector<float> line ((size_t) std::lround (rate / hz));
        for (auto& s : line)
            s = random.nextFloat() * 2.0f - 1.0f;
        for (int i = 0; i < chordSamples; ++i)
        {
            const size_t at = (size_t) i % line.size(), next = (at + 1) % line.size();
            const float out = line[at];
            line[at] = 0.498f * (line[at] + line[next]);
            buffer.addSample (0, i, 0.15f * out);
        }
    }
    return buffer;
}

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer)
{
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 1, 32, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release();
    return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
}

struct Levels
{
    std::vector<double> peakDb, rmsDb;
};

std::optional<Levels> levelsOf (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr || reader->lengthInSamples <= 0)
        return std::nullopt;
    juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    Levels levels;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        levels.peakDb.push_back (juce::Decibels::gainToDecibels ((double) buffer.getMagnitude (ch, 0, buffer.getNumSamples()), -200.0));
        levels.rmsDb.push_back (juce::Decibels::gainToDecibels ((double) buffer.getRMSLevel (ch, 0, buffer.getNumSamples()), -200.0));
    }
    return levels;
}

std::string show (const std::vector<double>& values)
{
    std::string text;
    for (const double v : values)
        text += (text.empty() ? "" : " / ") + juce::String (v, 1).toStdString();
    return text;
}

// The values the plug-in itself saved in the session, by parameter ID. An LV2 plug-in's
// state sits in the state folder its processor names, as JUCE's text of its state; a VST3
// plug-in's in the processor's chunk, as the component's bytes.
std::map<juce::String, float> savedValues (const juce::File& session, const juce::String& snapshot, bool vst3)
{
    const auto xml = juce::parseXML (session.getChildFile (snapshot + ".ardour"));
    const juce::XmlElement* processor = nullptr;
    std::function<void (const juce::XmlElement&)> find = [&] (const juce::XmlElement& element) {
        if (processor == nullptr && element.hasTagName ("Processor") && element.getStringAttribute ("type") == (vst3 ? "vst3" : "lv2"))
            processor = &element;
        for (auto* child : element.getChildIterator())
            find (*child);
    };
    if (xml != nullptr)
        find (*xml);
    if (processor == nullptr)
        return {};

    if (vst3)
    {
        const auto* node = processor->getChildByName ("vst3");
        const auto* chunk = node != nullptr ? node->getChildByName ("chunk") : nullptr;
        juce::MemoryOutputStream bytes;
        if (chunk == nullptr || ! juce::Base64::convertFromBase64 (bytes, chunk->getAllSubText().trim()))
            return {};
        const auto block = bytes.getMemoryBlock();
        const auto* data = static_cast<const char*> (block.getData());
        for (size_t at = 0; at + 4 <= block.getSize(); ++at)
            if (std::memcmp (data + at, "VC2!", 4) == 0)
                return ownValuesInStateString (juce::MemoryBlock (data + at, block.getSize() - at).toBase64Encoding());
        return {};
    }
    const auto* node = processor->getChildByName ("lv2");
    if (node == nullptr)
        return {};
    const auto text = session.getChildFile ("plugins")
                          .getChildFile (processor->getStringAttribute ("id"))
                          .getChildFile (node->getStringAttribute ("state-dir"))
                          .getChildFile ("state.ttl")
                          .loadFileAsString();
    const auto start = text.indexOf (":StateString>");
    if (start < 0)
        return {};
    return ownValuesInStateString (text.substring (start).fromFirstOccurrenceOf ("\"", false, false).upToFirstOccurrenceOf ("\"", false, false));
}

juce::String findOnPath (const juce::String& program)
{
    for (const auto& folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
        if (const auto file = juce::File (folder).getChildFile (program); file.existsAsFile())
            return file.getFullPathName();
    return {};
}

// The stacks of every thread of the program `timeout` (process `pid`) runs, its one child.
juce::String stacksOfProgramUnder (pid_t pid)
{
    const auto id = juce::String (pid);
    const auto children = juce::File ("/proc/" + id + "/task/" + id + "/children").loadFileAsString().trim();
    return tonewell::test::threadStacks (children.upToFirstOccurrenceOf (" ", false, false).getIntValue());
}

// Runs a command to its end (killed after `seconds`) and returns what it printed; the
// exit code, or 128 and the signal that ended it. A run that prints nothing for
// `quietLimit` (when one is given) has hung: where its threads stood is added to its
// output, it is stopped, and its exit code is 124, as when `timeout` ends it.
juce::String run (const juce::StringArray& command, int seconds, int& exitCode,
                  std::optional<std::chrono::seconds> quietLimit = std::nullopt)
{
    std::vector<std::string> bounded { "timeout", "-k", "10", std::to_string (seconds) };
    for (const auto& word : command)
        bounded.push_back (word.toStdString());
    ExportRun child (bounded);
    if (! child.started())
    {
        exitCode = -1;
        return {};
    }
    juce::String stacks;
    bool hung = false;
    while (child.pump (1000))
        if (! hung && quietLimit.has_value() && child.quietFor() > *quietLimit)
        {
            hung = true;
            stacks = stacksOfProgramUnder (child.processId());
            child.stop();
        }
    const int ended = child.finish();
    exitCode = hung ? 124 : ended;
    auto output = juce::String (child.output());
    if (hung)
        output << "\n(stopped: it printed nothing for " << (int) quietLimit->count() << " s)\n" << stacks;
    return output;
}

// Ardour 7.3 itself crashes now and then as it loads a session on a loaded machine: its
// process graph walks a set of nodes the load is replacing (SIGSEGV in
// ARDOUR::GraphNode::finish, called from ARDOUR::Graph::main_thread; no plug-in code on
// that thread's stack). A run that died of a signal before printing `mark` (what it prints
// once the session is loaded and at work) is run once more; a second death fails the test
// as any other end would.
bool diedOfSignalBefore (int exitCode, const juce::String& output, const char* mark)
{
    return exitCode > 128 && ! output.contains (mark);
}

// A script prints at least a line for each row, a few seconds' work on a busy machine: one
// silent this long has hung.
constexpr std::chrono::seconds scriptQuietLimit { 120 };

// Runs an Ardour script, and once more from `freshStart` (which empties what the first run
// left) when Ardour died as it loaded a session, or hung. A run once hung as Ardour closed a
// session, where is not known (after "Butler drops pool trash", in a CI run; thousands of
// sessions made here beside a loaded machine's work did not): where its threads stood is
// printed now, and a second hang fails the test with it.
juce::String runScript (const juce::StringArray& command, const std::function<void()>& freshStart, int& exitCode)
{
    auto output = run (command, 600, exitCode, scriptQuietLimit);
    const bool hung = exitCode == 124;
    if (hung || diedOfSignalBefore (exitCode, output, "DONE"))
    {
        if (hung)
            std::printf ("[ ardour   ] Ardour hung; run again. Where it stood:\n%s\n", output.fromLastOccurrenceOf ("(stopped:", true, false).toRawUTF8());
        else
            std::printf ("[ ardour   ] Ardour died of signal %d before the script's end; run again\n", exitCode - 128);
        freshStart();
        output = run (command, 600, exitCode, scriptQuietLimit);
    }
    return output;
}

// A home of the test's own: Ardour keeps its settings and its VST3 scan there, the
// plug-ins their data folders; the user's is never touched.
class ArdourSessions : public ::testing::TestWithParam<PluginBuild>
{
protected:
    void SetUp() override
    {
        ardour = findOnPath ("ardour7-lua");
        if (ardour.isEmpty() || ! juce::File (vst3Scanner).existsAsFile())
            GTEST_SKIP() << "Ardour 7 is not installed (no ardour7-lua or " << vst3Scanner << "): scripts/setup.sh installs it";
        ASSERT_TRUE (work.createDirectory());
        home = work.getChildFile ("home");
        ASSERT_TRUE (home.getChildFile (".vst3").createDirectory());
        ASSERT_TRUE (work.getChildFile ("sessions").createDirectory());
        ASSERT_TRUE (work.getChildFile ("exports").createDirectory());
        ASSERT_TRUE (work.getChildFile ("ladspa-rdf").createDirectory());
    }

    void TearDown() override { work.deleteRecursively(); }

    // Every plug-in of the bundle is found over LV2: a session may hold two products.
    // Ardour reads no LADSPA descriptions (an empty folder): as Ardour 7.3 starts, its
    // LADSPA description reader and its MIDI patch name thread parse at the same time, and
    // now and then the reader fails ("liblrdf: ... Document is empty") and leaves the heap
    // damaged, which aborts Ardour as it ends (in lrdf_cleanup, seen in a core). The
    // sessions hold no LADSPA plug-in.
    juce::StringArray environment() const
    {
        const auto h = home.getFullPathName();
        juce::StringArray folders;
        for (const auto& build : pluginBuilds)
            folders.addIfNotAlreadyThere (juce::File (build.lv2Bundle).getParentDirectory().getFullPathName());
        return { "env", "HOME=" + h, "XDG_CONFIG_HOME=" + h + "/.config", "XDG_CACHE_HOME=" + h + "/.cache",
                 "XDG_DATA_HOME=" + h + "/.local/share", "LV2_PATH=" + folders.joinIntoString (":"),
                 "LADSPA_RDF_PATH=" + work.getChildFile ("ladspa-rdf").getFullPathName() };
    }

    // Ardour's session tool reads VST3 plug-ins from its scan cache only. The cache takes
    // the time the scan wrote it in whole seconds, and Ardour leaves out a plug-in whose
    // cache looks older than its binary: the cache is dated now.
    void scanVst3() { scanVst3Of (GetParam()); }

    void scanVst3Of (const PluginBuild& build)
    {
        const auto bundle = home.getChildFile (".vst3").getChildFile (juce::File (vst3Bundle (build)).getFileName());
        ASSERT_TRUE (juce::File (vst3Bundle (build)).createSymbolicLink (bundle, true));
        auto command = environment();
        command.addArray ({ "LD_LIBRARY_PATH=" + juce::String (ardourLibraries), vst3Scanner, bundle.getFullPathName() });
        int exitCode = 0;
        const auto output = run (command, 120, exitCode);
        ASSERT_EQ (exitCode, 0) << output;
        const auto caches = home.getChildFile (".cache/ardour7/vst").findChildFiles (juce::File::findFiles, false, "*.v3i");
        ASSERT_FALSE (caches.isEmpty()) << output;
        for (auto cache : caches)
            cache.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (2.0));
    }

    // Ardour's data folder for its exporter, without the MIDI patch name files. Ardour 7.3
    // reads those (some 450 files) on a thread of its own as it starts and does not wait
    // for that thread as it ends: an export on a loaded machine ends first, and Ardour then
    // frees what the thread still reads (an abort in free, seen in a core). The sessions
    // hold no MIDI. Everything else is Ardour's own, linked.
    juce::File exporterData()
    {
        const auto data = work.getChildFile ("ardour-data");
        if (data.isDirectory())
            return data;
        EXPECT_TRUE (data.getChildFile ("patchfiles").createDirectory());
        for (const auto& entry : juce::File (ardourData).findChildFiles (juce::File::findFilesAndDirectories, false))
        {
            if (entry.getFileName() != "patchfiles")
            {
                EXPECT_TRUE (entry.createSymbolicLink (data.getChildFile (entry.getFileName()), false)) << entry.getFullPathName();
            }
        }
        return data;
    }

    // What Debian's ardour7-export sets before it starts the exporter, with the data folder
    // above.
    juce::StringArray exporterEnvironment()
    {
        auto words = environment();
        words.addArray ({ "GTK_PATH=/etc/ardour7:/usr/lib/ardour7", "LD_LIBRARY_PATH=" + juce::String (ardourLibraries),
                          "ARDOUR_DATA_PATH=" + exporterData().getFullPathName(), "ARDOUR_CONFIG_PATH=/etc/ardour7",
                          "ARDOUR_DLL_PATH=" + juce::String (ardourLibraries), "VAMP_PATH=/usr/lib/ardour7/vamp" });
        return words;
    }

    // Empties one of the work folders for a second run of Ardour.
    void emptyFolder (const char* name)
    {
        const auto folder = work.getChildFile (name);
        EXPECT_TRUE (folder.deleteRecursively() && folder.createDirectory()) << folder.getFullPathName();
    }

    juce::String ardour;
    juce::File work { tonewell::test::uniqueTempFile ("tonewell-ardour") };
    juce::File home;
};

// ardour-export renders a session as a user's export does. One that hangs is stopped and
// run once more: the same session then renders. It hangs in Ardour's own start of the
// export (see ExportRun), seen there at once; or, not seen so far, anywhere after, bounded
// by `timeout`. The deadlock at the start, where no plug-in code runs, comes often enough
// on a busy machine to come twice in a row, and Ardour's own heap damage aborts about one
// export in eighty (as it ends too, after "* Done.", with Ardour's own plug-ins alike): a
// render that hung or died is run up to three times.
constexpr auto exportStartLimit = std::chrono::seconds (20);
constexpr int exportAttempts = 3;

struct Export
{
    juce::String output;
    int exitCode = -1;
    int attempts = 0;
};

// One render by ardour-export: a session's folder, the snapshot it renders and the file.
struct ExportJob
{
    std::string id;
    juce::File session;
    juce::String snapshot;
    juce::File wav;
};

// Renders every job, two side by side, each bounded and run again should it hang or die.
std::map<std::string, Export> exportAll (const std::vector<ExportJob>& jobs, const juce::StringArray& environmentWords)
{
    std::map<std::string, Export> exports;
    auto commandFor = [&] (const ExportJob& job) {
        std::vector<std::string> line;
        for (const auto& word : environmentWords)
            line.push_back (word.toStdString());
        for (const auto& word : { juce::String ("timeout"), juce::String ("-k"), juce::String ("5"), juce::String ("90"),
                                  juce::String ("stdbuf"), juce::String ("-o0"), juce::String ("-e0"), juce::String (exportProgram),
                                  juce::String ("-b"), juce::String ("float"), juce::String ("-o"), job.wav.getFullPathName(),
                                  job.session.getFullPathName(), job.snapshot })
            line.push_back (word.toStdString());
        return line;
    };
    std::vector<const ExportJob*> queue;
    for (const auto& job : jobs)
        queue.push_back (&job);
    while (! queue.empty())
    {
        std::vector<const ExportJob*> batch (queue.begin(), queue.begin() + (std::ptrdiff_t) std::min<size_t> (2, queue.size()));
        queue.erase (queue.begin(), queue.begin() + (std::ptrdiff_t) batch.size());
        std::vector<std::unique_ptr<ExportRun>> runs;
        std::vector<bool> stuck (batch.size(), false);
        for (const auto* job : batch)
        {
            runs.push_back (std::make_unique<ExportRun> (commandFor (*job)));
            ++exports[job->id].attempts;
            EXPECT_TRUE (runs.back()->started()) << job->id;
        }
        for (bool open = true; open;)
        {
            open = false;
            for (size_t i = 0; i < runs.size(); ++i)
                if (runs[i]->pump (50))
                {
                    open = true;
                    if (! stuck[i] && runs[i]->stuckStarting (exportStartLimit))
                    {
                        stuck[i] = true;
                        runs[i]->stop();
                    }
                }
        }
        for (size_t i = 0; i < batch.size(); ++i)
        {
            auto& result = exports[batch[i]->id];
            result.exitCode = runs[i]->finish();
            result.output = runs[i]->output() + (stuck[i] ? "\n(stopped: it did not begin exporting)" : "");
            // Ardour's process graph crashes as it loads a session, its export's teardown
            // frees what an overrun damaged: a death by a signal at any time is run again; a
            // crash of the plug-in's own comes every time.
            const bool died = ! stuck[i] && result.exitCode > 128;
            const bool hung = stuck[i] || result.exitCode == 124;
            if ((hung || died) && result.attempts < exportAttempts)
            {
                const std::string why = stuck[i] ? "hung as it began"
                                        : died   ? "died of signal " + std::to_string (result.exitCode - 128)
                                                 : "hung while exporting";
                std::printf ("[ ardour   ] %s: ardour-export %s, run again\n", batch[i]->id.c_str(), why.c_str());
                queue.push_back (batch[i]);
            }
        }
    }
    return exports;
}

struct RowResult
{
    int inputs = -1, outputs = -1;
    std::optional<double> read;
    juce::String error;
};

std::map<std::string, RowResult> parseRows (const juce::String& output)
{
    std::map<std::string, RowResult> results;
    for (const auto& line : juce::StringArray::fromLines (output))
    {
        const auto words = juce::StringArray::fromTokens (line, " ", {});
        if (words.size() < 3 || words[0] != "ROW")
            continue;
        auto& result = results[words[1].toStdString()];
        if (words[2] == "loaded" && words.size() >= 5)
        {
            result.inputs = words[3].getIntValue();
            result.outputs = words[4].getIntValue();
        }
        else if (words[2] == "read" && words.size() >= 4 && words[3] != "none")
            result.read = words[3].getDoubleValue();
        else if (words[2] == "error")
            result.error = line.fromFirstOccurrenceOf ("error ", false, false);
    }
    return results;
}

// What a row plays at: the loudest side's RMS, as the plug-in sends it. Ardour pans a
// plug-in's single output to both sides 3 dB down.
double playedLevel (const Levels& levels, int outputs)
{
    double loudest = -200.0;
    for (const double v : levels.rmsDb)
        loudest = juce::jmax (loudest, v);
    return outputs == 1 ? loudest + 3.01 : loudest;
}
} // namespace

// Every track layout hears the plug-in, in either format, at the level its LV2 plug-in
// plays on a mono track; and a change saved at once is what the reopened session shows,
// holds and plays. Each row's session is made, reopened, changed, saved and reopened again
// in one run of Ardour, with no pause between the change and the save; ardour-export then
// renders it as reopened before the change and after.
TEST_P (ArdourSessions, EveryTrackPlaysTheProductAndKeepsAChangeSavedAtOnce)
{
    ASSERT_NO_FATAL_FAILURE (scanVst3());
    const auto chordFile = work.getChildFile ("chord.wav");
    ASSERT_TRUE (writeWav (chordFile, chord()));

    const auto rows = rowsFor (GetParam());
    juce::String rowLines;
    for (const auto& row : rows)
        rowLines << row.id << "|" << (row.vst3 ? "VST3" : "LV2") << "|" << GetParam().name << "|" << row.track.inputs << "|"
                 << (row.track.strictIo ? 1 : 0) << "|Output Trim|" << (row.vst3 ? trimSetNormalised : trimSetDb) << "\n";
    const auto rowsFile = work.getChildFile ("rows.txt");
    ASSERT_TRUE (rowsFile.replaceWithText (rowLines));

    auto command = environment();
    command.addArray ({ ardour, juce::String (tonewell::test::sourceDir()) + "/tests/au/ArdourSessions.lua", rowsFile.getFullPathName(),
                        work.getChildFile ("sessions").getFullPathName(), chordFile.getFullPathName(), juce::String (chordSamples) });
    int exitCode = 0;
    const auto output = runScript (command, [this] { emptyFolder ("sessions"); }, exitCode);
    ASSERT_TRUE (output.contains ("DONE")) << "Ardour ended with " << exitCode << ":\n" << output;
    const auto results = parseRows (output);

    // Each row as it played before the change and after reopening.
    std::vector<ExportJob> jobs;
    for (const auto& row : rows)
        for (const auto& [snapshot, suffix] : { std::pair ("default", "-default"), std::pair ("reopened", "-set") })
            jobs.push_back ({ row.id + suffix, work.getChildFile ("sessions").getChildFile (row.id), snapshot,
                              work.getChildFile ("exports").getChildFile (row.id + suffix + ".wav") });
    const auto exports = exportAll (jobs, exporterEnvironment());

    std::optional<double> reference;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (describe (row).toStdString());
        const auto found = results.find (row.id);
        ASSERT_NE (found, results.end()) << "no result in:\n" << output;
        const auto& result = found->second;
        ASSERT_TRUE (result.error.isEmpty()) << result.error;

        for (const char* suffix : { "-default", "-set" })
        {
            const auto& rendered = exports.at (row.id + suffix);
            ASSERT_EQ (rendered.exitCode, 0) << rendered.output;
        }
        const auto before = levelsOf (work.getChildFile ("exports").getChildFile (row.id + "-default.wav"));
        const auto after = levelsOf (work.getChildFile ("exports").getChildFile (row.id + "-set.wav"));
        ASSERT_TRUE (before.has_value() && after.has_value()) << "an export is missing";
        const double level = playedLevel (*before, result.outputs), changed = playedLevel (*after, result.outputs);
        const auto session = work.getChildFile ("sessions").getChildFile (row.id);
        const auto savedAtOnce = savedValues (session, row.id, row.vst3), reopened = savedValues (session, "reopened", row.vst3);
        std::printf ("[ ardour   ] %-15s %-4s %-19s %d in %d out: peak %s dBFS, RMS %s dBFS; trim %g: peak %s, RMS %s; saved %g, "
                     "after reopening %g\n",
                     GetParam().name, row.vst3 ? "VST3" : "LV2", row.track.name, result.inputs, result.outputs,
                     show (before->peakDb).c_str(), show (before->rmsDb).c_str(), trimSetDb, show (after->peakDb).c_str(),
                     show (after->rmsDb).c_str(), savedAtOnce.count ("out_trim") ? savedAtOnce.at ("out_trim") : NAN,
                     reopened.count ("out_trim") ? reopened.at ("out_trim") : NAN);

        if (! reference.has_value())
            reference = level; // the first row: LV2 on a mono track with strict I/O
        EXPECT_GT (level, -50.0) << "silent";
        EXPECT_NEAR (level, *reference, 1.0) << "not at the level the LV2 plug-in plays on a mono track";

        // The change: the control shows it, the plug-in holds it and the sound follows it.
        ASSERT_TRUE (result.read.has_value());
        EXPECT_NEAR (*result.read, row.vst3 ? trimSetNormalised : trimSetDb, 1e-3) << "the control after reopening";
        ASSERT_EQ (reopened.count ("out_trim"), 1u) << "no saved state after reopening";
        EXPECT_NEAR (reopened.at ("out_trim"), trimSetDb, 1e-3) << "the reopened plug-in's own state";
        ASSERT_EQ (savedAtOnce.count ("out_trim"), 1u) << "no saved state";
        EXPECT_NEAR (savedAtOnce.at ("out_trim"), trimSetDb, 1e-3) << "the state saved right after the change";
        EXPECT_NEAR (changed, level + trimSetDb, 0.5) << "the reopened session does not play the change";
    }
}

namespace
{
// A session of the second test: one row of ArdourTwoInstances.lua.
struct Session
{
    std::string id;
    bool vst3;
    const char* layout; // "series", "tracks", "single" or "off" (single, deactivated)
    const PluginBuild* first;
    const PluginBuild* second;
    int inputs;
    bool strictIo;
    const char* control; // "-" for none
    float value;         // in the host's units: an LV2 port's own, a VST3 parameter normalised
};

const char* formatOf (const Session& s)
{
    return s.vst3 ? "VST3" : "LV2";
}

// Where a build stands in the table (the test's parameter is a copy of its row).
size_t indexOf (const PluginBuild& build)
{
    for (size_t i = 0; i < std::size (pluginBuilds); ++i)
        if (std::strcmp (pluginBuilds[i].name, build.name) == 0)
            return i;
    return 0;
}

// The second product of a pair: the next one in the table.
const PluginBuild& neighbourOf (const PluginBuild& build)
{
    return pluginBuilds[(indexOf (build) + 1) % std::size (pluginBuilds)];
}

// Per product: the same product twice in series and on two tracks, in both formats, and
// with the next product on two tracks; "Stereo Mode" at each value on a mono track without
// strict I/O (1 in, 2 out), in one format per product, the products taking turns; and a
// new session with the output trim set and saved at once, in both formats, with the
// plug-in active and deactivated.
std::vector<Session> sessionsFor (const PluginBuild& build)
{
    const auto name = juce::String (build.name).removeCharacters (" ").toStdString();
    const bool vst3Turn = indexOf (build) % 2 == 1;
    std::vector<Session> sessions;
    for (const bool vst3 : { false, true })
    {
        const std::string f = vst3 ? "-vst3" : "-lv2";
        sessions.push_back ({ name + f + "-series", vst3, "series", &build, &build, 1, true, "-", 0.0f });
        sessions.push_back ({ name + f + "-tracks", vst3, "tracks", &build, &build, 1, true, "-", 0.0f });
        sessions.push_back ({ name + f + "-trim", vst3, "single", &build, &build, 1, true, "Output Trim",
                              vst3 ? trimSetNormalised : trimSetDb });
        sessions.push_back ({ name + f + "-off", vst3, "off", &build, &build, 1, true, "Output Trim",
                              vst3 ? trimSetNormalised : trimSetDb });
    }
    sessions.push_back ({ name + (vst3Turn ? "-vst3" : "-lv2") + "-pair", vst3Turn, "tracks", &build, &neighbourOf (build), 1, true,
                          "-", 0.0f });
    for (const int mode : { 0, 1, 2 })
        sessions.push_back ({ name + (vst3Turn ? "-vst3" : "-lv2") + "-mode" + std::to_string (mode), vst3Turn, "single", &build,
                              &build, 1, false, "Stereo Mode", vst3Turn ? (float) mode / 2.0f : (float) mode });
    return sessions;
}

// How long the session's save took, as ArdourTwoInstances.lua printed it; NaN if not.
double savedMillisecondsOf (const juce::String& output, const std::string& id)
{
    const auto marker = "ROW " + juce::String (id) + " saved ";
    const int at = output.indexOf (marker);
    return at < 0 ? NAN : output.substring (at + marker.length()).upToFirstOccurrenceOf ("\n", false, false).getDoubleValue();
}

bool exported (const Session& s)
{
    return juce::String (s.control) != "Output Trim";
}

} // namespace

// The faults one instance per session does not show: every instance plays from its first
// block, whichever was made first and however many a session holds; both sides of a
// 1-in/2-out track play at every stereo mode; the plug-in's own saved state holds a change
// saved at once in a new session. The sessions are made by one run of Ardour and exported
// by ardour-export, two side by side.
TEST_P (ArdourSessions, EveryInstanceAndEverySidePlaysAndANewSessionKeepsAChangeSavedAtOnce)
{
    ASSERT_NO_FATAL_FAILURE (scanVst3());
    ASSERT_NO_FATAL_FAILURE (scanVst3Of (neighbourOf (GetParam())));
    ASSERT_TRUE (findOnPath ("ardour7-export").isNotEmpty() && juce::File (exportProgram).existsAsFile())
        << "no ardour7-export beside ardour7-lua";
    const auto chordFile = work.getChildFile ("chord.wav");
    ASSERT_TRUE (writeWav (chordFile, chord()));

    const auto sessions = sessionsFor (GetParam());
    juce::String rowLines;
    for (const auto& s : sessions)
        rowLines << s.id << "|" << formatOf (s) << "|" << s.layout << "|" << s.first->name << "|" << s.second->name << "|" << s.inputs
                 << "|" << (s.strictIo ? 1 : 0) << "|" << s.control << "|" << s.value << "\n";
    const auto rowsFile = work.getChildFile ("two.txt");
    ASSERT_TRUE (rowsFile.replaceWithText (rowLines));
    const auto sessionsDir = work.getChildFile ("sessions");

    auto command = environment();
    command.addArray ({ ardour, juce::String (tonewell::test::sourceDir()) + "/tests/au/ArdourTwoInstances.lua", rowsFile.getFullPathName(),
                        sessionsDir.getFullPathName(), chordFile.getFullPathName(), juce::String (chordSamples) });
    int exitCode = 0;
    const auto output = runScript (command, [this] { emptyFolder ("sessions"); }, exitCode);
    ASSERT_TRUE (output.contains ("DONE")) << "Ardour ended with " << exitCode << ":\n" << output;
    for (const auto& s : sessions)
        ASSERT_TRUE (output.contains ("ROW " + juce::String (s.id) + " made")) << s.id << ":\n" << output;

    std::vector<ExportJob> jobs;
    for (const auto& s : sessions)
        if (exported (s))
            jobs.push_back ({ s.id, sessionsDir.getChildFile (s.id), s.id, work.getChildFile ("exports").getChildFile (s.id + ".wav") });
    const auto exports = exportAll (jobs, exporterEnvironment());

    for (const auto& s : sessions)
    {
        SCOPED_TRACE (s.id);
        const auto session = sessionsDir.getChildFile (s.id);
        if (! exported (s))
        {
            // The plug-in's own state, not the control Ardour saved beside it.
            const auto own = savedValues (session, s.id, s.vst3);
            const bool off = juce::String (s.layout) == "off";
            const auto savedMs = savedMillisecondsOf (output, s.id);
            std::printf ("[ ardour   ] %-28s own state saved at once%s: out_trim %g, the save %.1f ms\n", s.id.c_str(),
                         off ? " while deactivated" : "", own.count ("out_trim") ? own.at ("out_trim") : NAN, savedMs);
            ASSERT_EQ (own.count ("out_trim"), 1u) << "no saved state";
            // Ardour hands an LV2 plug-in a control's value only with a block, and runs none
            // while the plug-in is off: there the session's own control keeps the value and
            // Ardour sets it again when it loads the session.
            if (! (off && ! s.vst3))
            {
                EXPECT_NEAR (own.at ("out_trim"), trimSetDb, 1e-3) << "the plug-in's own state saved right after the change";
            }
            // A save waits for no block that a deactivated plug-in will not get. That wait
            // lasted a second at least by its own bound: the limit below it leaves a loaded
            // machine all the room it can.
            if (off)
            {
                EXPECT_LT (savedMs, 900.0) << "the save of a deactivated plug-in waited for a block";
            }
            continue;
        }
        const auto& result = exports.at (s.id);
        ASSERT_EQ (result.exitCode, 0) << result.output;
        const auto levels = levelsOf (work.getChildFile ("exports").getChildFile (s.id + ".wav"));
        ASSERT_TRUE (levels.has_value()) << "no export: " << result.output;
        ASSERT_EQ (levels->rmsDb.size(), 2u);
        std::printf ("[ ardour   ] %-28s %s %s: RMS left / right %s dBFS\n", s.id.c_str(), formatOf (s), s.layout,
                     show (levels->rmsDb).c_str());
        const double left = levels->rmsDb[0], right = levels->rmsDb[1];
        EXPECT_GT (left, -50.0) << "the left side is silent";
        EXPECT_GT (right, -50.0) << "the right side is silent";
        // The same product on both sides, or one track panned to the middle, plays both
        // sides alike; two products differ in level.
        if (s.first == s.second)
        {
            EXPECT_NEAR (left, right, 1.0) << "the sides differ";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Bundle, ArdourSessions, ::testing::ValuesIn (pluginBuilds), [] (const auto& info) {
    return juce::String (info.param.name).removeCharacters (" ").toStdString();
});
