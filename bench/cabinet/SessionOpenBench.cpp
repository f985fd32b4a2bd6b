// A host opening a session of eight instances of one amp (argument: its code, BrassLark's
// Brlk by default; and the number of rounds, 3): each round starts fresh processes that make
// the instances one after the other, prepare each as a host does and run the message loop
// until every instance plays its final cabinet (the channel's cabinet installed from the
// state), and gives the process's CPU seconds and the wall seconds from the first instance
// made until then, and the cabinet builds the process rendered itself.
//   cold: the user's cabinet cache empty (a session opened for the first time);
//   warm: a fresh process with the cache the cold one filled (the session opened again);
//   unshared: the same cabinet built eight times side by side, each build on a render memory
//   of its own as every instance built it before builds were shared: what the cabinets of
//   such a session cost before, beside the warm session's figure (its other work).
// Settings, data and cache go to temporary folders. A code it cannot measure (the rig's,
// which plays no channel cabinet, or one of no product) is refused at once, in either mode.
#include "CheckoutPaths.h"

#include "cabinet/RenderMemory.h"
#include "cabinet/RenderShare.h"
#include "processor/AmpProcessor.h"
#include "products/Engine.h"
#include "products/ProductRegistry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

namespace
{
constexpr int instances = 8;

double processCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + static_cast<double> (t.tv_nsec) * 1e-9;
}

double wallSeconds()
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Whether the instance plays the cabinet its channel names, installed from its state.
juce::String channelCabinet (tonewell::AmpProcessor& processor)
{
    auto* engine = dynamic_cast<tonewell::channels::Engine*> (processor.getEngine());
    return engine == nullptr ? juce::String() : engine->rig.cabinetSlot (engine->rig.cabinetIndex());
}

bool playsFinalCabinet (tonewell::AmpProcessor& processor)
{
    const auto wanted = channelCabinet (processor);
    const auto playing = processor.currentCabIr();
    return wanted.isNotEmpty() && playing.userIr != nullptr && playing.from == wanted;
}

// The record of a code of the bundle, or null.
const tonewell::Product* productOf (const juce::String& code)
{
    for (const auto& entry : tonewell::productRegistry)
        if (code == entry.code)
            return &entry.getter();
    return nullptr;
}

// The bench waits for every instance to play its channel's cabinet: only the products whose
// records make an engine (the amps, built on channels) have one. The rig has none, and its
// session would be waited for until the child gave up.
bool hasChannelCabinet (const tonewell::Product& product)
{
    return product.makeEngine != nullptr;
}

// Why the bench cannot measure the product of `code`, in one plain line; empty when it can.
juce::String whyUnmeasurable (const juce::String& code)
{
    const auto* product = productOf (code);
    if (product != nullptr && hasChannelCabinet (*product))
        return {};
    juce::StringArray measurable;
    for (const auto& entry : tonewell::productRegistry)
        if (hasChannelCabinet (entry.getter()))
            measurable.add (entry.code);
    const auto why = product == nullptr ? "\"" + code + "\" is no product code"
                                        : code + " (" + tonewell::productName (*product) + ") has no channel cabinet to wait for";
    return "cabinet_session_bench: " + why + "; it measures " + measurable.joinIntoString (", ");
}

// Says why the bench cannot measure `code` on stderr, if it cannot; true when it can.
bool measurable (const juce::String& code)
{
    const auto why = whyUnmeasurable (code);
    if (why.isNotEmpty())
        std::fprintf (stderr, "%s\n", why.toRawUTF8());
    return why.isEmpty();
}

// The child's work: one session. Prints "cpu wall builds" on one line, and writes the
// cabinet's text to `cabinetFile`.
int openSession (const char* code, const juce::File& cabinetFile)
{
    const double cpu0 = processCpuSeconds(), wall0 = wallSeconds();
    std::vector<std::unique_ptr<juce::AudioProcessor>> owners;
    for (int i = 0; i < instances; ++i)
    {
        owners.push_back (tonewell::products::createForCode (code, juce::AudioProcessor::wrapperType_VST3));
        owners.back()->setPlayConfigDetails (1, 2, 48000.0, 512);
        owners.back()->prepareToPlay (48000.0, 512);
    }
    auto allPlay = [&owners] {
        return std::all_of (owners.begin(), owners.end(),
                            [] (const auto& p) { return playsFinalCabinet (dynamic_cast<tonewell::AmpProcessor&> (*p)); });
    };
    const double giveUp = wall0 + 120.0;
    while (! allPlay() && wallSeconds() < giveUp)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    const double cpu = processCpuSeconds() - cpu0, wall = wallSeconds() - wall0;
    if (! allPlay())
    {
        std::fprintf (stderr, "not every instance plays its cabinet after 120 s\n");
        return 1;
    }
    cabinetFile.replaceWithText (channelCabinet (dynamic_cast<tonewell::AmpProcessor&> (*owners.front())));
    std::printf ("%.3f %.3f %zu\n", cpu, wall, cabir::synth::RenderShare::inUserCache().buildCount());
    std::fflush (stdout);
    owners.clear();
    return 0;
}

// The child's work for the unshared row: the cabinet built on eight memories at once.
int buildUnshared (const juce::File& cabinetFile)
{
    const auto decoded = cabir::State::fromText (cabinetFile.loadFileAsString().toStdString());
    if (! decoded.read)
        return 1;
    const double cpu0 = processCpuSeconds(), wall0 = wallSeconds();
    std::vector<std::thread> builds;
    for (int i = 0; i < instances; ++i)
        builds.emplace_back ([&decoded] {
            cabir::synth::RenderMemory own;
            own.build (decoded.state, false);
        });
    for (auto& b : builds)
        b.join();
    std::printf ("%.3f %.3f %d\n", processCpuSeconds() - cpu0, wallSeconds() - wall0, instances);
    std::fflush (stdout);
    return 0;
}

struct Figures
{
    double cpu = 0.0, wall = 0.0;
    int builds = 0;
    bool ok = false;
};

Figures runChild (const juce::StringArray& arguments)
{
    juce::ChildProcess child;
    Figures f;
    if (! child.start (arguments, juce::ChildProcess::wantStdOut))
        return f;
    const auto out = child.readAllProcessOutput();
    child.waitForProcessToFinish (10000);
    f.ok = std::sscanf (out.toRawUTF8(), "%lf %lf %d", &f.cpu, &f.wall, &f.builds) == 3 && child.getExitCode() == 0;
    return f;
}

void setFolder (const char* name, const juce::File& folder)
{
    folder.createDirectory();
    setenv (name, folder.getFullPathName().toRawUTF8(), 1);
}

double median (std::vector<double> x)
{
    std::sort (x.begin(), x.end());
    return x.empty() ? 0.0 : x[x.size() / 2];
}
} // namespace

int main (int argc, char** argv)
{
    const juce::StringArray args (argv + 1, argc - 1);
    if (args.size() == 3 && args[0] == "--session")
    {
        if (! measurable (args[1]))
            return 1;
        juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
        const juce::ScopedJuceInitialiser_GUI gui;
        return openSession (args[1].toRawUTF8(), juce::File (args[2]));
    }
    if (args.size() == 2 && args[0] == "--unshared")
        return buildUnshared (juce::File (args[1]));

    const juce::String code = args.size() > 0 ? args[0] : "Brlk";
    if (! measurable (code))
        return 1;
    const int rounds = args.size() > 1 ? std::max (1, args[1].getIntValue()) : 3;
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const auto work = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("cabinet-session-" + juce::Uuid().toString());
    setenv ("TONEWELL_FACTORY_DIR", TONEWELL_FACTORY, 0);
    setFolder ("HOME", work.getChildFile ("home"));
    setFolder ("XDG_CONFIG_HOME", work.getChildFile ("home/.config"));
    setFolder ("XDG_DATA_HOME", work.getChildFile ("home/.local/share"));
    setFolder ("TONEWELL_APP_SUPPORT", work.getChildFile ("home/.local/share"));
    const auto cabinetFile = work.getChildFile ("cabinet.toml");

    std::vector<double> cpu[3], wall[3];
    const char* rows[] = { "cold", "warm", "unshared" };
    std::printf ("%d instances of %s, %d rounds: CPU s, wall s, cabinet builds rendered\n", instances, code.toRawUTF8(), rounds);
    for (int r = 0; r < rounds; ++r)
    {
        // A cache of this round's own, empty for the cold session.
        setFolder ("XDG_CACHE_HOME", work.getChildFile ("cache-" + juce::String (r)));
        const Figures figures[] = { runChild ({ self, "--session", code, cabinetFile.getFullPathName() }),
                                    runChild ({ self, "--session", code, cabinetFile.getFullPathName() }),
                                    runChild ({ self, "--unshared", cabinetFile.getFullPathName() }) };
        for (int row = 0; row < 3; ++row)
        {
            const auto& f = figures[row];
            if (! f.ok)
            {
                std::printf ("  round %d %-8s failed\n", r + 1, rows[row]);
                continue;
            }
            cpu[row].push_back (f.cpu);
            wall[row].push_back (f.wall);
            std::printf ("  round %d %-8s %7.2f %7.2f %3d\n", r + 1, rows[row], f.cpu, f.wall, f.builds);
        }
        std::fflush (stdout);
    }
    std::printf ("medians: cold %.2f s CPU, %.2f s wall; warm %.2f s CPU, %.2f s wall; eight unshared builds %.2f s CPU, %.2f s wall\n",
                 median (cpu[0]), median (wall[0]), median (cpu[1]), median (wall[1]), median (cpu[2]), median (wall[2]));
    std::printf ("before shared builds (the warm session's work and eight builds): about %.2f s CPU\n", median (cpu[1]) + median (cpu[2]));
    work.deleteRecursively();
    return 0;
}
