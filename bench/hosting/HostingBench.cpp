// The share of a core each built plug-in costs when a host plays it: every product as
// LV2 and as VST3, loaded through JUCE's own hosting like the plug-in hosting tests do,
// stereo in and out at 48 kHz in blocks of 64. The rig plays at its defaults, with the
// standard A1 capture as its first-start device, and with every block on; the amps at
// their defaults. Where Debian's guitarix-lv2 is installed, its stereo amp followed by
// its (mono) cabinet on each side runs as a peer.
//
// Before the timed runs each set-up plays three seconds in real time with the host's
// message loop running between blocks (the plug-ins' timers and loads run then): the
// figure `besides_audio_percent` is the share of a core the process spent off the audio
// calls in the last two of them (the plug-in's own threads, its timers and the host's
// loop), `other_threads_percent` the part of it on threads other than the host's (each
// one above 0.2 % is named on stderr): what users see beside the audio thread with no
// editor open. Then each run
// plays one second of guitar-like input flat out; `core_percent` is the audio thread's
// CPU time per second of audio and `out_rms` the level it put out (so a capture that did
// not load shows).
#include "CheckoutPaths.h"

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 64;
constexpr int blocksPerSecond = static_cast<int> (rate) / block;
constexpr int secondsOfInput = 8;

struct PluginBuild
{
    const char* name;
    const char* vst3BinaryDir;
    const char* lv2Bundle;
    const char* lv2Uri;
};

const PluginBuild pluginBuilds[] = {
#include "HostedPlugins.inc"
};

const char* const guitarixAmp = "http://guitarix.sourceforge.net/plugins/gx_amp_stereo#GUITARIX_ST";
const char* const guitarixCabinet = "http://guitarix.sourceforge.net/plugins/gx_cabinet#CABINET";
const char* const systemLv2Folder = "/usr/lib/lv2";

double cpuSeconds (clockid_t clock)
{
    timespec now {};
    clock_gettime (clock, &now);
    return static_cast<double> (now.tv_sec) + 1e-9 * static_cast<double> (now.tv_nsec);
}

double threadCpu() { return cpuSeconds (CLOCK_THREAD_CPUTIME_ID); }
double processCpu() { return cpuSeconds (CLOCK_PROCESS_CPUTIME_ID); }
double wallSeconds() { return juce::Time::getMillisecondCounterHiRes() * 0.001; }

// CPU seconds of every thread of this process but the calling one, by thread name.
std::map<std::string, double> otherThreadsCpu()
{
    std::map<std::string, double> seconds;
    const auto self = std::to_string (static_cast<long> (gettid()));
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*", juce::File::findDirectories))
    {
        const auto task = entry.getFile();
        if (task.getFileName().toStdString() == self)
            continue;
        const auto name = task.getChildFile ("comm").loadFileAsString().trim().toStdString();
        // The first field of schedstat is the time spent on a CPU, in nanoseconds.
        const auto onCpu = task.getChildFile ("schedstat").loadFileAsString().upToFirstOccurrenceOf (" ", false, false);
        seconds[name + " (" + task.getFileName().toStdString() + ")"] += 1e-9 * onCpu.getDoubleValue();
    }
    return seconds;
}

// Plucked-string-like notes with a little noise, one per half second.
std::vector<float> guitar (unsigned seed)
{
    const int n = secondsOfInput * static_cast<int> (rate);
    std::vector<float> x (static_cast<size_t> (n));
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::uniform_real_distribution<double> pitch (82.0, 660.0);
    double f = pitch (random);
    for (int i = 0; i < n; ++i)
    {
        const int inNote = i % (static_cast<int> (rate) / 2);
        if (inNote == 0)
            f = pitch (random);
        const double t = inNote / rate;
        const double tone = std::sin (2.0 * M_PI * f * t) + 0.4 * std::sin (4.0 * M_PI * f * t);
        x[static_cast<size_t> (i)] = static_cast<float> (0.3 * std::exp (-3.0 * t) * tone) + 0.002f * noise (random);
    }
    return x;
}

// The plug-ins keep their files where this points: each set-up gets a fresh, empty place
// (or one whose rig device folder holds the A1 capture), never the user's own.
class ScopedSupportFolder
{
public:
    explicit ScopedSupportFolder (bool withA1)
    {
        for (const char* name : { "TONEWELL_APP_SUPPORT", "HOME" })
            if (const char* value = std::getenv (name))
                previous.emplace_back (name, value);
        root.createDirectory();
        setenv ("TONEWELL_APP_SUPPORT", root.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
        setenv ("HOME", root.getChildFile ("home").getFullPathName().toRawUTF8(), 1);
        if (withA1)
        {
            const auto devices = root.getChildFile ("data/Quarrybell/Tonewell/Devices");
            devices.createDirectory();
            juce::File (tonewell::test::namFixturesDir()).getChildFile ("models/wavenet_a1_standard.nam").copyFileTo (devices.getChildFile ("A1.nam"));
        }
    }
    ~ScopedSupportFolder()
    {
        unsetenv ("TONEWELL_APP_SUPPORT");
        for (const auto& [name, value] : previous)
            setenv (name.c_str(), value.c_str(), 1);
        root.deleteRecursively();
    }

private:
    std::vector<std::pair<std::string, std::string>> previous;
    juce::File root { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("tonewell-hosting-bench", "") };
};

// What a host on this platform loads; the formats outlive the instances they make.
struct Host
{
    juce::VST3PluginFormat vst3;
    juce::LV2PluginFormat lv2;

    static std::unique_ptr<juce::AudioPluginInstance> instantiate (juce::AudioPluginFormat& format, const juce::String& identifier)
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, identifier);
        if (types.isEmpty())
            return nullptr;
        juce::String error;
        return format.createInstanceFromDescription (*types[0], rate, block, error);
    }

    std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const PluginBuild& build)
    {
        // The binary sits two folders below the bundle.
        const auto bundle = juce::File (build.vst3BinaryDir).getParentDirectory().getParentDirectory();
        return instantiate (vst3, bundle.getFullPathName());
    }

    std::unique_ptr<juce::AudioPluginInstance> loadLv2 (const juce::String& folder, const juce::String& uri)
    {
        if (searched != folder)
            lv2.searchPathsForPlugins (juce::FileSearchPath (folder), false, false);
        searched = folder;
        return instantiate (lv2, uri);
    }

    juce::String searched;
};

// Plug-ins run one after the other on a stereo buffer; a stage with a channel of its own
// (guitarix's mono cabinet) sees that channel alone.
class Rack
{
public:
    bool add (std::unique_ptr<juce::AudioPluginInstance> plugin, int channel = -1)
    {
        if (plugin == nullptr)
            return false;
        const int width = channel < 0 ? 2 : 1;
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (width));
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (width));
        plugin->setBusesLayout (layout);
        plugin->setRateAndBufferSizeDetails (rate, block);
        plugin->prepareToPlay (rate, block);
        stages.push_back ({ std::move (plugin), channel });
        return true;
    }

    juce::AudioPluginInstance& first() { return *stages.front().plugin; }

    void process (juce::AudioBuffer<float>& buffer)
    {
        for (auto& stage : stages)
        {
            const int needed = juce::jmax (stage.plugin->getTotalNumInputChannels(), stage.plugin->getTotalNumOutputChannels());
            if (stage.channel < 0 && needed <= buffer.getNumChannels())
            {
                juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), needed, block);
                stage.plugin->processBlock (view, midi);
            }
            else
            {
                float* one[] = { buffer.getWritePointer (juce::jmax (0, stage.channel)) };
                juce::AudioBuffer<float> view (one, 1, block);
                stage.plugin->processBlock (view, midi);
            }
            midi.clear();
        }
    }

    void release()
    {
        for (auto& stage : stages)
            stage.plugin->releaseResources();
        stages.clear();
    }

private:
    struct Stage
    {
        std::unique_ptr<juce::AudioPluginInstance> plugin;
        int channel;
    };
    std::vector<Stage> stages;
    juce::MidiBuffer midi;
};

// The rig's block switches by name: what its LV2 plug-in names the parameters whose IDs end
// in "_on" or "_present" (VST3 parameters carry numbers, not IDs).
juce::StringArray blockSwitchNames (juce::AudioPluginInstance& lv2Rig)
{
    juce::StringArray names;
    for (auto* parameter : lv2Rig.getParameters())
        if (auto* hosted = dynamic_cast<juce::AudioPluginInstance::HostedParameter*> (parameter))
        {
            const auto id = hosted->getParameterID().fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("#", false, false);
            if (id.endsWith ("_on") || id.endsWith ("_present"))
                names.addIfNotAlreadyThere (parameter->getName (64));
        }
    return names;
}

void switchOn (juce::AudioPluginInstance& plugin, const juce::StringArray& names)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getNumSteps() == 2 && names.contains (parameter->getName (64)))
            parameter->setValueNotifyingHost (1.0f);
}

enum class Setup
{
    defaults,
    a1,
    everyBlock
};

const char* setupName (Setup s)
{
    switch (s)
    {
        case Setup::defaults: return "default";
        case Setup::a1: return "A1";
        case Setup::everyBlock: return "every_block_on";
    }
    return "";
}

void play (Rack& rack, benchmark::State& state, const std::string& label)
{
    const auto input = guitar (1);
    const int total = static_cast<int> (input.size());
    juce::AudioBuffer<float> buffer (2, block);
    int position = 0;
    double sumSquares = 0.0;
    long long samples = 0;
    double audioCpu = 0.0;
    auto playBlock = [&] {
        buffer.copyFrom (0, 0, input.data() + position, block);
        buffer.copyFrom (1, 0, input.data() + position, block);
        position = (position + block) % total;
        const double start = threadCpu();
        rack.process (buffer);
        audioCpu += threadCpu() - start;
        for (int i = 0; i < block; ++i)
            sumSquares += static_cast<double> (buffer.getSample (0, i)) * buffer.getSample (0, i);
        samples += block;
    };

    // Real time, with the host's loop running between bursts of eight blocks.
    auto* messages = juce::MessageManager::getInstance();
    const double begin = wallSeconds();
    double measuredFrom = 0.0, processFrom = 0.0, audioFrom = 0.0;
    std::map<std::string, double> threadsFrom;
    for (int b = 0; b < 3 * blocksPerSecond; ++b)
    {
        if (b == blocksPerSecond)
        {
            measuredFrom = wallSeconds();
            processFrom = processCpu();
            audioFrom = audioCpu;
            threadsFrom = otherThreadsCpu();
        }
        playBlock();
        if (b % 8 == 7)
        {
            const double due = begin + (b + 1) * block / rate;
            const int waitMs = static_cast<int> ((due - wallSeconds()) * 1000.0);
            messages->runDispatchLoopUntil (juce::jmax (0, waitMs));
        }
    }
    const double pacedWall = wallSeconds() - measuredFrom;
    const double besides = (processCpu() - processFrom) - (audioCpu - audioFrom);
    double ownThreads = 0.0;
    for (const auto& [name, spent] : otherThreadsCpu())
    {
        const double share = 100.0 * (spent - threadsFrom[name]) / pacedWall;
        ownThreads += share;
        if (share >= 0.2)
            std::fprintf (stderr, "[ thread ] %s: %s %.2f %% of a core\n", label.c_str(), name.c_str(), share);
    }

    sumSquares = 0.0;
    samples = 0;
    double cpu = 0.0;
    for (auto _ : state)
    {
        const double before = audioCpu;
        for (int b = 0; b < blocksPerSecond; ++b)
            playBlock();
        const double spent = audioCpu - before;
        cpu += spent;
        state.SetIterationTime (spent);
        messages->runDispatchLoopUntil (2);
    }
    const double audioSeconds = static_cast<double> (state.iterations());
    state.counters["core_percent"] = cpu > 0.0 ? 100.0 * cpu / audioSeconds : 0.0;
    state.counters["besides_audio_percent"] = pacedWall > 0.0 ? 100.0 * besides / pacedWall : 0.0;
    state.counters["other_threads_percent"] = ownThreads;
    state.counters["out_rms"] = samples > 0 ? std::sqrt (sumSquares / static_cast<double> (samples)) : 0.0;
}

void hostedProduct (benchmark::State& state, const PluginBuild& build, bool asLv2, Setup setup)
{
    const ScopedSupportFolder support (setup == Setup::a1);
    Host host;
    Rack rack;
    auto plugin = asLv2 ? host.loadLv2 (juce::File (build.lv2Bundle).getParentDirectory().getFullPathName(), build.lv2Uri)
                        : host.loadVst3 (build);
    if (! rack.add (std::move (plugin)))
    {
        state.SkipWithError ("the plug-in did not load");
        return;
    }
    if (setup == Setup::everyBlock)
    {
        Host namer;
        auto lv2Rig = namer.loadLv2 (juce::File (build.lv2Bundle).getParentDirectory().getFullPathName(), build.lv2Uri);
        if (lv2Rig == nullptr)
        {
            state.SkipWithError ("the LV2 plug-in that names the switches did not load");
            return;
        }
        switchOn (rack.first(), blockSwitchNames (*lv2Rig));
    }
    play (rack, state, std::string (build.name) + (asLv2 ? " LV2 " : " VST3 ") + setupName (setup));
    state.counters["latency"] = rack.first().getLatencySamples();
    rack.release();
}

void guitarixPair (benchmark::State& state)
{
    Host host;
    Rack rack;
    if (! rack.add (host.loadLv2 (systemLv2Folder, guitarixAmp)) || ! rack.add (host.loadLv2 (systemLv2Folder, guitarixCabinet), 0)
        || ! rack.add (host.loadLv2 (systemLv2Folder, guitarixCabinet), 1))
    {
        state.SkipWithError ("guitarix-lv2 is not installed");
        return;
    }
    play (rack, state, "guitarix");
    rack.release();
}

void registerAll()
{
    bool first = true;
    for (const auto& build : pluginBuilds)
    {
        // The first row is the rig; the others are the amps.
        const std::vector<Setup> setups = first ? std::vector<Setup> { Setup::defaults, Setup::a1, Setup::everyBlock }
                                                : std::vector<Setup> { Setup::defaults };
        first = false;
        for (bool asLv2 : { true, false })
            for (auto setup : setups)
            {
                const std::string name = std::string (build.name) + (asLv2 ? "/LV2/" : "/VST3/") + setupName (setup);
                benchmark::RegisterBenchmark (name.c_str(), [&build, asLv2, setup] (benchmark::State& s) { hostedProduct (s, build, asLv2, setup); })
                    ->UseManualTime()
                    ->Unit (benchmark::kMillisecond);
            }
    }
    if (juce::File (systemLv2Folder).getChildFile ("gx_amp_stereo.lv2").isDirectory())
        benchmark::RegisterBenchmark ("guitarix/LV2/amp_and_cabinets", guitarixPair)->UseManualTime()->Unit (benchmark::kMillisecond);
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    registerAll();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
