#pragma once
// Plug-ins loaded through JUCE's own hosting (as the plug-in hosting tests load them) and
// played one after the other on a stereo buffer, like the inserts of a stereo track.
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <utility>
#include <vector>

namespace tonewell::bench
{
// What a host on this platform loads; the formats outlive the instances they make.
class Host
{
public:
    Host (double rateToUse, int blockToUse) : rate (rateToUse), block (blockToUse) {}

    // The VST3 bundle whose binary sits in `binaryFolder` (two folders below the bundle).
    std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::String& binaryFolder)
    {
        const auto bundle = juce::File (binaryFolder).getParentDirectory().getParentDirectory();
        return instantiate (vst3, bundle.getFullPathName());
    }

    // The LV2 plug-in `uri` found among the bundles in `folder`.
    std::unique_ptr<juce::AudioPluginInstance> loadLv2 (const juce::String& folder, const juce::String& uri)
    {
        if (searched != folder)
            lv2.searchPathsForPlugins (juce::FileSearchPath (folder), false, false);
        searched = folder;
        return instantiate (lv2, uri);
    }

private:
    std::unique_ptr<juce::AudioPluginInstance> instantiate (juce::AudioPluginFormat& format, const juce::String& identifier)
    {
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, identifier);
        if (types.isEmpty())
            return nullptr;
        juce::String error;
        return format.createInstanceFromDescription (*types[0], rate, block, error);
    }

    double rate;
    int block;
    juce::VST3PluginFormat vst3;
    juce::LV2PluginFormat lv2;
    juce::String searched;
};

// Plug-ins run one after the other on a stereo buffer. A mono plug-in on a stereo track runs
// once per side, as Ardour replicates it: a stage with a channel of its own sees that one.
class Rack
{
public:
    Rack (double rateToUse, int blockToUse) : rate (rateToUse), block (blockToUse) {}
    ~Rack() { release(); }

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

    bool empty() const { return stages.empty(); }
    juce::AudioPluginInstance& first() { return *stages.front().plugin; }

    // Audio thread.
    void process (juce::AudioBuffer<float>& buffer)
    {
        for (auto& stage : stages)
        {
            const int needed = juce::jmax (stage.plugin->getTotalNumInputChannels(), stage.plugin->getTotalNumOutputChannels());
            if (stage.channel < 0 && needed <= buffer.getNumChannels())
            {
                juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), needed, buffer.getNumSamples());
                stage.plugin->processBlock (view, midi);
            }
            else
            {
                float* one[] = { buffer.getWritePointer (juce::jmax (0, stage.channel)) };
                juce::AudioBuffer<float> view (one, 1, buffer.getNumSamples());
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
    double rate;
    int block;
    std::vector<Stage> stages;
    juce::MidiBuffer midi;
};

namespace peers
{
inline const char* const systemLv2Folder = "/usr/lib/lv2";

inline bool guitarixPair (Host& host, Rack& rack)
{
    const char* amp = "http://guitarix.sourceforge.net/plugins/gx_amp_stereo#GUITARIX_ST";
    const char* cabinet = "http://guitarix.sourceforge.net/plugins/gx_cabinet#CABINET";
    return rack.add (host.loadLv2 (systemLv2Folder, amp)) && rack.add (host.loadLv2 (systemLv2Folder, cabinet), 0)
           && rack.add (host.loadLv2 (systemLv2Folder, cabinet), 1);
}

inline bool mdaCombo (Host& host, Rack& rack)
{
    return rack.add (host.loadLv2 (systemLv2Folder, "http://drobilla.net/plugins/mda/Combo"));
}

inline bool zamTube (Host& host, Rack& rack)
{
    return rack.add (host.loadLv2 (systemLv2Folder, "urn:zamaudio:ZamTube"), 0)
           && rack.add (host.loadLv2 (systemLv2Folder, "urn:zamaudio:ZamTube"), 1);
}
} // namespace peers

// The peers from Debian's packages: guitarix's stereo amp and its (mono) cabinet on each
// side (guitarix-lv2), mda's Combo (mda-lv2) and ZamTube on each side (zam-plugins). `fill`
// loads a peer into a rack and says whether all its plug-ins loaded.
struct Peer
{
    const char* name;
    std::vector<const char*> files; // what the package installs, under the LV2 folder
    bool (*fill) (Host&, Rack&);

    bool installed() const
    {
        for (const auto* file : files)
            if (! juce::File (peers::systemLv2Folder).getChildFile (file).exists())
                return false;
        return true;
    }
};

inline const std::vector<Peer>& debianPeers()
{
    static const std::vector<Peer> all { { "guitarix pair", { "gx_amp_stereo.lv2", "gx_cabinet.lv2" }, peers::guitarixPair },
                                         { "mda Combo", { "mda.lv2/Combo.ttl" }, peers::mdaCombo },
                                         { "ZamTube", { "ZamTube.lv2" }, peers::zamTube } };
    return all;
}
} // namespace tonewell::bench
