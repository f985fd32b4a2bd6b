// What opening eight instances of a plug-in costs a host: every product as LV2 and as VST3,
// loaded through JUCE's own hosting (as the plug-in hosting tests load them) and prepared
// for stereo at 48 kHz in blocks of 64, one after the other on the host's thread, as a host
// opens a session that holds eight; then the eight prepared again at another rate and block
// size, as when the host's device changes. Each set-up runs in a process of its own (the
// first instance pays for the library's load and its statics, as in a host), round after
// round with the set-ups interleaved; the table gives the medians of the wall time the eight
// took and the CPU time of the whole process meanwhile, each LV2 row's wall time over its
// VST3 row's, and the same two figures for preparing the eight again. The peers, where
// Debian's packages are installed, open eight the same way: mda's Combo and ZamTube.
// Options: --rounds=N (default 3), --filter=REGEX (the peers always run), --list, --verbose.
#include "HostedRack.h"
#include "PluginBuilds.h"
#include "PacedRounds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <iostream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace
{
using namespace tonewell::bench;

constexpr double rate = 48000.0;
constexpr int block = 64;
constexpr int instances = 8;

struct OpenSetup
{
    std::string name;
    std::string vst3Twin; // the LV2 row's VST3 row, empty for the others
    bool peer = false;
    std::function<std::unique_ptr<juce::AudioPluginInstance> (Host&)> load;
};

// Made and prepared as a host's track takes an insert: stereo in and out.
void prepare (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    plugin.setBusesLayout (layout);
    plugin.setRateAndBufferSizeDetails (sampleRate, blockSize);
    plugin.prepareToPlay (sampleRate, blockSize);
}

// Eight instances made and prepared, then all prepared again at another rate and block size
// (a host whose device changed), each on the clock of its own.
Figures openEight (const OpenSetup& setup)
{
    Host host (rate, block);
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> opened;
    double wall0 = wallSeconds(), cpu0 = processCpuSeconds();
    for (int i = 0; i < instances; ++i)
    {
        opened.push_back (setup.load (host));
        if (opened.back() == nullptr)
            return Figures::failed ("instance " + std::to_string (i + 1) + " did not load");
        prepare (*opened.back(), rate, block);
    }
    Figures f;
    f.extra["wall"] = wallSeconds() - wall0;
    f.extra["cpu"] = processCpuSeconds() - cpu0;
    wall0 = wallSeconds();
    cpu0 = processCpuSeconds();
    // The prepare alone, as a host's player calls it: JUCE's VST3 hosting skips a prepare
    // at the rate and size it was last told of.
    for (auto& plugin : opened)
        plugin->prepareToPlay (44100.0, 2 * block);
    f.extra["again wall"] = wallSeconds() - wall0;
    f.extra["again cpu"] = processCpuSeconds() - cpu0;
    for (auto& plugin : opened)
        plugin->releaseResources();
    return f;
}

std::vector<OpenSetup> allSetups()
{
    std::vector<OpenSetup> setups;
    for (const auto& build : pluginBuilds)
    {
        const std::string lv2Folder = juce::File (build.lv2Bundle).getParentDirectory().getFullPathName().toStdString();
        const std::string vst3Name = std::string (build.name) + " VST3";
        setups.push_back ({ std::string (build.name) + " LV2", vst3Name, false,
                            [&build, lv2Folder] (Host& host) { return host.loadLv2 (lv2Folder, build.lv2Uri); } });
        setups.push_back ({ vst3Name, {}, false, [&build] (Host& host) { return host.loadVst3 (build.vst3BinaryDir); } });
    }
    const std::map<std::string, const char*> peerUris { { "mda Combo", "http://drobilla.net/plugins/mda/Combo" },
                                                         { "ZamTube", "urn:zamaudio:ZamTube" } };
    for (const auto& peer : debianPeers())
        if (const auto uri = peerUris.find (peer.name); uri != peerUris.end() && peer.installed())
            setups.push_back ({ std::string (peer.name) + " LV2", {}, true,
                                [u = uri->second] (Host& host) { return host.loadLv2 (peers::systemLv2Folder, u); } });
    return setups;
}
} // namespace

int main (int argc, char** argv)
{
    using namespace tonewell::bench::detail;
    juce::ScopedJuceInitialiser_GUI gui;
    const auto setups = allSetups();

    if (const auto child = argument (argc, argv, "child"); ! child.empty())
    {
        const auto index = static_cast<size_t> (std::atol (child.c_str()));
        writeFigures (argument (argc, argv, "out"), index < setups.size() ? openEight (setups[index]) : Figures::failed ("no such set-up"));
        return 0;
    }

    const int rounds = std::max (1, std::atoi (argument (argc, argv, "rounds").empty() ? "3" : argument (argc, argv, "rounds").c_str()));
    const auto filter = argument (argc, argv, "filter");
    const bool verbose = flag (argc, argv, "verbose");
    std::vector<size_t> chosen;
    for (size_t i = 0; i < setups.size(); ++i)
        if (filter.empty() || setups[i].peer || std::regex_search (setups[i].name, std::regex (filter)))
            chosen.push_back (i);
    if (flag (argc, argv, "list"))
    {
        for (auto i : chosen)
            std::cout << setups[i].name << (setups[i].peer ? " (peer)" : "") << "\n";
        return 0;
    }

    char folder[] = "/tmp/open-bench-XXXXXX";
    if (mkdtemp (folder) == nullptr)
    {
        std::cerr << "cannot make a temporary folder\n";
        return 1;
    }
    const std::string resultFile = std::string (folder) + "/figures";
    const auto loadBefore = loadAverage();
    std::map<std::string, std::vector<double>> wall, cpu, againWall, againCpu;
    std::map<std::string, std::string> errors;
    for (int r = 0; r < rounds; ++r)
        for (size_t k = 0; k < chosen.size(); ++k)
        {
            const auto& setup = setups[chosen[(k + static_cast<size_t> (r)) % chosen.size()]];
            std::cerr << "round " << r + 1 << "/" << rounds << ": " << setup.name << std::endl;
            const auto f = runChild (chosen[(k + static_cast<size_t> (r)) % chosen.size()], resultFile, verbose);
            if (! f.error.empty())
            {
                std::cerr << "  " << f.error << std::endl;
                errors[setup.name] = f.error;
                continue;
            }
            wall[setup.name].push_back (f.extra.at ("wall"));
            cpu[setup.name].push_back (f.extra.at ("cpu"));
            againWall[setup.name].push_back (f.extra.at ("again wall"));
            againCpu[setup.name].push_back (f.extra.at ("again cpu"));
        }
    std::remove (resultFile.c_str());
    rmdir (folder);

    std::cout << "Eight instances opened through JUCE's hosting, each made and prepared (stereo, " << fixed (rate, 0) << " Hz, blocks of "
              << block << ") on the host's thread\n"
              << rounds << " rounds interleaved; load average (1, 5, 15 min): " << loadBefore << " before, " << loadAverage()
              << " after\n"
              << "wall: seconds the eight took to open; cpu: CPU seconds of the whole process meanwhile; x VST3: wall\n"
              << "over the same product's VST3 wall; again: the eight prepared once more at 44100 Hz in blocks of "
              << 2 * block << "\n(medians over the rounds)\n\n"
              << padded ("set-up", 32, true) << padded ("wall s", 9) << padded ("cpu s", 9) << padded ("x VST3", 9)
              << padded ("again wall s", 14) << padded ("again cpu s", 13) << "\n";
    for (auto i : chosen)
    {
        const auto& name = setups[i].name;
        std::string row = padded (name + (setups[i].peer ? " (peer)" : ""), 32, true);
        if (wall[name].empty())
        {
            std::cout << row << (errors.count (name) ? errors[name] : "not run") << "\n";
            continue;
        }
        const double w = median (wall[name]);
        const auto& twin = setups[i].vst3Twin;
        const bool hasTwin = ! twin.empty() && ! wall[twin].empty() && median (wall[twin]) > 0.0;
        std::cout << row << padded (fixed (w, 3), 9) << padded (fixed (median (cpu[name]), 3), 9)
                  << padded (hasTwin ? fixed (w / median (wall[twin]), 2) : "-", 9) << padded (fixed (median (againWall[name]), 3), 14)
                  << padded (fixed (median (againCpu[name]), 3), 13) << "\n";
    }
    return 0;
}
