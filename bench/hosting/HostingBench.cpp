// The share of a core each built plug-in costs when a host plays it: every product as LV2
// and as VST3, loaded through JUCE's own hosting like the plug-in hosting tests do, stereo in
// and out at 48 kHz in blocks of 64, no editor open. The rig plays at its defaults, with the
// standard A1 capture as its first-start device, and with every block on; the amps at their
// defaults. The peers, where Debian's packages are installed, play the same guitar in the
// same rounds: guitarix's stereo amp followed by its (mono) cabinet on each side, mda's
// Combo, and ZamTube on each side.
//
// Each set-up runs in a process of its own, paced like a host (a block every 64/48000 s on
// an audio thread that sleeps between blocks, the message loop asleep until an event): the
// audio thread's share of a core, every other thread's (the plug-in's own message thread and
// timers, and the host's loop), then the same blocks flat out. Options: --rounds=N,
// --seconds=S, --filter=REGEX (the peers always run), --list, --verbose.
#include "CheckoutPaths.h"
#include "GuitarInput.h"
#include "HostedRack.h"
#include "PluginBuilds.h"
#include "PacedRounds.h"
#include "ScopedSupportFolder.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace tonewell::bench;

constexpr double rate = 48000.0;
constexpr int block = 64;
constexpr int secondsOfInput = 8;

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

enum class RigState
{
    defaults,
    a1,
    everyBlock
};

const char* stateName (RigState s)
{
    switch (s)
    {
        case RigState::defaults: return "default";
        case RigState::a1: return "A1";
        case RigState::everyBlock: return "every block on";
    }
    return "";
}

// The guitar through the rack, paced and then flat out; the level it put out shows a
// capture that did not load.
Figures playRack (Rack& rack)
{
    const auto input = guitarNotes (1, secondsOfInput, rate);
    const size_t total = input.size();
    juce::AudioBuffer<float> buffer (2, block);
    size_t position = 0;
    double sumSquares = 0.0;
    long long samples = 0;
    auto f = measurePaced ([&] {
        buffer.copyFrom (0, 0, input.data() + position, block);
        buffer.copyFrom (1, 0, input.data() + position, block);
        position = (position + block) % total;
        rack.process (buffer);
        for (int i = 0; i < block; ++i)
            sumSquares += static_cast<double> (buffer.getSample (0, i)) * buffer.getSample (0, i);
        samples += block;
    });
    f.extra["out_rms"] = samples > 0 ? std::sqrt (sumSquares / static_cast<double> (samples)) : 0.0;
    return f;
}

Figures hostedProduct (const PluginBuild& build, bool asLv2, RigState setup)
{
    const ScopedSupportFolder support (setup == RigState::a1 ? tonewell::test::namFixturesDir() : nullptr);
    Host host (rate, block);
    Rack rack (rate, block);
    const auto lv2Folder = juce::File (build.lv2Bundle).getParentDirectory().getFullPathName();
    if (! rack.add (asLv2 ? host.loadLv2 (lv2Folder, build.lv2Uri) : host.loadVst3 (build.vst3BinaryDir)))
        return Figures::failed ("the plug-in did not load");
    if (setup == RigState::everyBlock)
    {
        juce::StringArray names;
        {
            // Gone before the clock starts, with its threads and timers.
            Host namer (rate, block);
            auto lv2Rig = namer.loadLv2 (lv2Folder, build.lv2Uri);
            if (lv2Rig == nullptr)
                return Figures::failed ("the LV2 plug-in that names the switches did not load");
            names = blockSwitchNames (*lv2Rig);
        }
        switchOn (rack.first(), names);
    }
    auto f = playRack (rack);
    f.extra["latency"] = rack.first().getLatencySamples();
    return f;
}

// The host with nothing loaded: the paced thread's own wake-ups and the host's loop, what
// every row pays before any plug-in runs.
const char* const hostAloneName = "host alone, no plug-in";

Figures peerRack (const Peer& peer)
{
    Host host (rate, block);
    Rack rack (rate, block);
    if (! peer.fill (host, rack))
        return Figures::failed (std::string (peer.name) + " did not load");
    return playRack (rack);
}

std::vector<Setup> allSetups()
{
    std::vector<Setup> setups;
    bool first = true;
    for (const auto& build : pluginBuilds)
    {
        // The first row is the rig; the others are the amps.
        const std::vector<RigState> kinds = first ? std::vector<RigState> { RigState::defaults, RigState::a1, RigState::everyBlock }
                                                  : std::vector<RigState> { RigState::defaults };
        first = false;
        for (bool asLv2 : { true, false })
            for (auto kind : kinds)
                setups.push_back ({ std::string (build.name) + (asLv2 ? " LV2 " : " VST3 ") + stateName (kind), false,
                                    [&build, asLv2, kind] { return hostedProduct (build, asLv2, kind); } });
    }
    for (const auto& peer : debianPeers())
        if (peer.installed())
            setups.push_back ({ peer.name, true, [&peer] { return peerRack (peer); } });
    setups.push_back ({ hostAloneName, false, [] {
                           [[maybe_unused]] Host host (rate, block);
                           Rack empty (rate, block);
                           return playRack (empty);
                       },
                        true });
    return setups;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    return tonewell::bench::runRounds (argc, argv, allSetups(),
                                       "Every plug-in as a host plays it, no editor open, beside Debian's peers");
}
