// The heap calls and mutex locks on the audio thread, per second of audio, inside the host's
// process call: every product as VST3 and as LV2, loaded through JUCE's own hosting, stereo
// at 48 kHz in blocks of 256; at the defaults, with every block on, with every block on
// while the audio thread automates four parameters a block (with no editor, then with the
// editor open on the desktop when there is a display), with every block on in blocks of
// random sizes up to 256, and with a block of NaN input every 64 blocks. The blocks come from
// a thread of their own while the message thread runs its loop, as in a host. Heap calls and
// locks count when the plug-in's code is on the stack (what JUCE's hosting does around it is
// not the plug-in's).
// Options: --build=DIR takes the plug-ins from another build folder (the same layout), to
// compare with; --seconds=S (10).
#include "AllocationCounter.h"
#include "LockCounter.h"
#include "PluginBuilds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <link.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
using tonewell::test::AllocationCounter;
using tonewell::test::LockCounter;
using tonewell::bench::pluginBuilds;

constexpr double rate = 48000.0;
constexpr int block = 256;

// This build's folder, which --build replaces in the table's paths.
const juce::String thisBuild = TONEWELL_BENCH_BUILD_DIR;

std::pair<const void*, const void*> codeOfLibraryIn (const juce::String& folder)
{
    struct Search
    {
        std::string prefix;
        std::uintptr_t begin = 0, end = 0;
    } search { folder.toStdString() + "/" };
    dl_iterate_phdr (
        [] (dl_phdr_info* info, size_t, void* data) {
            auto& found = *static_cast<Search*> (data);
            if (info->dlpi_name == nullptr || std::strncmp (info->dlpi_name, found.prefix.c_str(), found.prefix.size()) != 0)
                return 0;
            for (int i = 0; i < info->dlpi_phnum; ++i)
                if (info->dlpi_phdr[i].p_type == PT_LOAD && (info->dlpi_phdr[i].p_flags & PF_X) != 0)
                {
                    const auto start = info->dlpi_addr + info->dlpi_phdr[i].p_vaddr;
                    found.begin = found.begin == 0 ? start : std::min (found.begin, start);
                    found.end = std::max (found.end, start + info->dlpi_phdr[i].p_memsz);
                }
            return 1;
        },
        &search);
    return { reinterpret_cast<const void*> (search.begin), reinterpret_cast<const void*> (search.end) };
}

std::unique_ptr<juce::AudioPluginInstance> instantiate (juce::AudioPluginFormat& format, const juce::String& identifier)
{
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, identifier);
    if (types.isEmpty())
        return nullptr;
    juce::String error;
    return format.createInstanceFromDescription (*types[0], rate, block, error);
}

enum class Setup
{
    defaults,
    everyBlock,
    automated,
    automatedEditorOpen,
    randomBlocks,
    nanInput
};

const char* setupName (Setup s)
{
    switch (s)
    {
        case Setup::defaults: return "defaults";
        case Setup::everyBlock: return "every block on";
        case Setup::automated: return "every block on, automated";
        case Setup::automatedEditorOpen: return "automated, editor open";
        case Setup::randomBlocks: return "every block on, random blocks";
        case Setup::nanInput: return "every block on, NaN input";
    }
    return "";
}

// The block switches: two steps, not the bypass, a mute or the tuner.
void switchEveryBlockOn (juce::AudioPluginInstance& plugin)
{
    for (auto* parameter : plugin.getParameters())
    {
        const auto name = parameter->getName (32);
        if (parameter->getNumSteps() == 2 && ! name.equalsIgnoreCase ("bypass") && ! name.containsIgnoreCase ("mute")
            && ! name.containsIgnoreCase ("tuner"))
            parameter->setValueNotifyingHost (1.0f);
    }
}

std::vector<juce::AudioProcessorParameter*> automationLanes (juce::AudioPluginInstance& plugin)
{
    std::vector<juce::AudioProcessorParameter*> lanes;
    for (auto* parameter : plugin.getParameters())
    {
        const auto name = parameter->getName (32);
        if (parameter->getNumSteps() > 2 && ! name.containsIgnoreCase ("device") && ! name.contains ("IR") && ! name.containsIgnoreCase ("select"))
            lanes.push_back (parameter);
    }
    return lanes;
}

struct PerSecond
{
    double heapCalls = 0.0, locks = 0.0;
};

PerSecond measure (juce::AudioPluginInstance& plugin, Setup setup, double seconds)
{
    plugin.prepareToPlay (rate, block);
    if (setup != Setup::defaults)
        switchEveryBlockOn (plugin);
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    if (setup == Setup::automatedEditorOpen)
    {
        editor.reset (plugin.createEditorIfNeeded());
        if (editor != nullptr && std::getenv ("DISPLAY") != nullptr)
        {
            editor->addToDesktop (0);
            editor->setVisible (true);
        }
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    const auto lanes = automationLanes (plugin);
    std::mt19937 random (5);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    std::size_t heapCalls = 0, locks = 0;
    std::uniform_int_distribution<int> sizes (1, block);
    const auto total = (std::int64_t) std::llround (seconds * rate);
    // The blocks come on a thread of their own, as a host's audio thread: the message thread
    // meanwhile runs its loop (JUCE calls a message-thread listener at once, so blocks played
    // on it would measure the editor's drawing, not the audio thread). With the editor open
    // the blocks come in real time, so the editor's timers run as often as they would.
    constexpr int warmUpBlocks = 16;
    std::int64_t counted = 0;
    std::atomic<bool> done { false };
    std::thread audio ([&] {
        const auto start = std::chrono::steady_clock::now();
        std::int64_t t = 0;
        for (int b = 0; t < total; ++b)
        {
            const int n = setup == Setup::randomBlocks ? sizes (random) : block;
            const bool nan = setup == Setup::nanInput && b % 64 == 32;
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, n);
            for (int i = 0; i < n; ++i)
            {
                const float x = nan ? std::numeric_limits<float>::quiet_NaN()
                                    : 0.2f * std::sin (2.0f * 3.14159265f * 220.0f * (float) (t + i) / (float) rate);
                view.setSample (0, i, x);
                view.setSample (1, i, x);
            }
            t += n;
            if ((setup == Setup::automated || setup == Setup::automatedEditorOpen) && ! lanes.empty())
                for (int k = 0; k < 4; ++k)
                    lanes[(size_t) (b * 4 + k) % lanes.size()]->setValue (unit (random));
            {
                const LockCounter lockCounter;
                const AllocationCounter allocationCounter;
                plugin.processBlock (view, midi);
                // The first blocks of a new thread are not counted: the C library allocates a
                // loaded library's thread-local storage for a thread at its first touch.
                if (b >= warmUpBlocks)
                {
                    heapCalls += allocationCounter.allocations();
                    locks += lockCounter.locks();
                    counted += n;
                }
            }
            midi.clear();
            if (setup == Setup::automatedEditorOpen)
                std::this_thread::sleep_until (start + std::chrono::microseconds ((std::int64_t) (1.0e6 * (double) t / rate)));
        }
        done = true;
    });
    while (! done)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    audio.join();
    if (editor != nullptr)
    {
        // The host's embedding messages hold the window by plain pointer: let them through first.
        editor->setVisible (false);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        editor.reset();
    }
    plugin.releaseResources();
    const double countedSeconds = juce::jmax (1.0, (double) counted) / rate;
    return { (double) heapCalls / countedSeconds, (double) locks / countedSeconds };
}

juce::String fromBuild (const char* path, const juce::String& build)
{
    return build.isEmpty() ? juce::String (path) : juce::String (path).replace (thisBuild, build);
}
} // namespace

int main (int argc, char** argv)
{
    juce::String otherBuild;
    double seconds = 10.0;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (arg.startsWith ("--build="))
            otherBuild = juce::File (arg.fromFirstOccurrenceOf ("=", false, false)).getFullPathName();
        else if (arg.startsWith ("--seconds="))
            seconds = arg.fromFirstOccurrenceOf ("=", false, false).getDoubleValue();
    }
    // With no JUCEApplication, JUCE installs no X error handler; on a bare Xvfb the first
    // window would hit BadAtom and Xlib's default handler would exit.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    const juce::ScopedJuceInitialiser_GUI juce;
    std::printf ("%-16s %-5s %-28s %14s %10s\n", "product", "form", "set-up", "heap calls/s", "locks/s");
    for (const auto& build : pluginBuilds)
        for (const bool lv2 : { false, true })
            for (const auto setup : { Setup::defaults, Setup::everyBlock, Setup::automated, Setup::automatedEditorOpen, Setup::randomBlocks,
                                      Setup::nanInput })
            {
                juce::VST3PluginFormat vst3;
                juce::LV2PluginFormat lv2Format;
                const auto vst3Folder = fromBuild (build.vst3BinaryDir, otherBuild);
                const auto lv2Bundle = fromBuild (build.lv2Bundle, otherBuild);
                std::unique_ptr<juce::AudioPluginInstance> plugin;
                if (lv2)
                {
                    lv2Format.searchPathsForPlugins (juce::FileSearchPath (juce::File (lv2Bundle).getParentDirectory().getFullPathName()), false, false);
                    plugin = instantiate (lv2Format, build.lv2Uri);
                }
                else
                    plugin = instantiate (vst3, juce::File (vst3Folder).getParentDirectory().getParentDirectory().getFullPathName());
                if (plugin == nullptr)
                {
                    std::printf ("%-16s %-5s did not load\n", build.name, lv2 ? "LV2" : "VST3");
                    continue;
                }
                const auto [begin, end] = codeOfLibraryIn (lv2 ? lv2Bundle : vst3Folder);
                AllocationCounter::countOnlyFrom (begin, end);
                LockCounter::countOnlyFrom (begin, end);
                const auto figures = measure (*plugin, setup, seconds);
                LockCounter::countOnlyFrom (nullptr, nullptr);
                AllocationCounter::countOnlyFrom (nullptr, nullptr);
                std::printf ("%-16s %-5s %-28s %14.1f %10.1f\n", build.name, lv2 ? "LV2" : "VST3", setupName (setup), figures.heapCalls, figures.locks);
                std::fflush (stdout);
                plugin.reset();
                juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
            }
    return 0;
}
