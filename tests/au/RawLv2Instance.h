// One instance of a built LV2 plug-in, driven through the LV2 C interface the way a host
// such as Ardour or jalv drives it: ports connected to the host's own buffers, control
// values written straight into them at any time, state saved and restored through the
// state extension. The port layout comes from the bundle's dsp.ttl.
#pragma once

#include <juce_core/juce_core.h>

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hosted
{
// The URIs a host maps for its plug-ins, one number each.
class UridMap
{
public:
    LV2_URID map (const char* uri)
    {
        const auto [it, added] = ids.emplace (uri, (LV2_URID) ids.size() + 1);
        return it->second;
    }

    LV2_URID_Map feature { this, [] (LV2_URID_Map_Handle self, const char* uri) { return static_cast<UridMap*> (self)->map (uri); } };

private:
    std::map<std::string, LV2_URID> ids;
};

// A saved state: every property the plug-in stored, by key.
struct SavedProperty
{
    std::vector<char> bytes;
    std::uint32_t type = 0, flags = 0;
};
using SavedState = std::map<LV2_URID, SavedProperty>;

class RawLv2Instance
{
public:
    static constexpr int blockSize = 512;

    // Loads the bundle's binary and makes an instance at 48 kHz; ok() tells whether it worked.
    // `connectControls` false leaves the control ports for connectControls() (a host may
    // connect them only when it first runs the plug-in).
    RawLv2Instance (const juce::File& bundle, const juce::String& uri, bool connectControlsNow = true)
        : pluginUri (uri), controlsAtOnce (connectControlsNow)
    {
        readPorts (bundle.getChildFile ("dsp.ttl").loadFileAsString());
        const auto library = bundle.findChildFiles (juce::File::findFiles, false, "*.so");
        if (library.isEmpty() || (handle = dlopen (library[0].getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL)) == nullptr)
            return;
        const auto entry = reinterpret_cast<LV2_Descriptor_Function> (dlsym (handle, "lv2_descriptor"));
        for (std::uint32_t i = 0; entry != nullptr && (descriptor = entry (i)) != nullptr; ++i)
            if (uri == descriptor->URI)
                break;
        if (descriptor == nullptr)
            return;

        maxBlock = blockSize;
        options = { { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), urids.map (LV2_ATOM__Int), &maxBlock },
                    { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
        features = { { LV2_URID__map, &urids.feature }, { LV2_OPTIONS__options, options.data() }, { LV2_BUF_SIZE__boundedBlockLength, nullptr } };
        for (auto& feature : features)
            featureList.push_back (&feature);
        featureList.push_back (nullptr);
        instance = descriptor->instantiate (descriptor, 48000.0, bundle.getFullPathName().toRawUTF8(), featureList.data());
        if (instance != nullptr)
            connectAll();
    }

    ~RawLv2Instance()
    {
        if (instance != nullptr)
            descriptor->cleanup (instance);
        // The library stays loaded: JUCE's threads and statics in it outlive the instance.
    }

    bool ok() const { return instance != nullptr; }

    // The handle this instance's dlopen took; closing it is the host's unload.
    void* library() const { return handle; }

    void connectControls()
    {
        for (const auto& port : ports)
            if (! port.audio && ! port.atom)
                descriptor->connect_port (instance, port.index, &controls[port.index]);
    }

    void activate() { descriptor->activate (instance); }
    void deactivate() { descriptor->deactivate (instance); }

    void run (int blocks)
    {
        for (int block = 0; block < blocks; ++block)
        {
            prepareAtoms();
            descriptor->run (instance, blockSize);
        }
    }

    // The host's own value of the port with this symbol: what it shows and saves.
    float& control (const juce::String& symbol) { return controls[portBySymbol.at (symbol)]; }
    bool hasControl (const juce::String& symbol) const { return portBySymbol.count (symbol) != 0; }
    // The host's buffer of an audio port ("audio_in_1", "audio_out_2"...).
    float* audioPort (const juce::String& symbol)
    {
        for (const auto& port : ports)
            if (port.audio && port.symbol == symbol)
                return audio[port.index].data();
        return nullptr;
    }

    SavedState save()
    {
        SavedState state;
        const auto* interface = stateInterface();
        if (interface != nullptr)
            interface->save (instance, storeProperty, &state, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, featureList.data());
        return state;
    }

    void restore (const SavedState& state)
    {
        if (const auto* interface = stateInterface())
            interface->restore (instance, retrieveProperty, const_cast<SavedState*> (&state), 0, featureList.data());
    }

    // The plug-in's own state text (JUCE's "StateString" property) in a saved state.
    juce::String stateString (const SavedState& state)
    {
        const auto it = state.find (urids.map ((pluginUri + ":StateString").toRawUTF8()));
        return it != state.end() ? juce::String::fromUTF8 (it->second.bytes.data(), (int) strnlen (it->second.bytes.data(), it->second.bytes.size()))
                                 : juce::String();
    }

private:
    struct PortInfo
    {
        std::uint32_t index = 0;
        juce::String symbol;
        float defaultValue = 0.0f;
        bool audio = false, atom = false, output = false;
    };

    // The ports in the order of dsp.ttl's lv2:port list, each "[ ... ]" entry read for its
    // kind, index, symbol and default.
    void readPorts (const juce::String& dsp)
    {
        // Entries of the list are closed at one tab's depth; scale points inside them deeper.
        const auto list = dsp.fromFirstOccurrenceOf ("\tlv2:port [", false, false).upToLastOccurrenceOf ("\n\t] ;", false, false);
        for (const auto& entry : juce::StringArray::fromTokens (list.replace ("\n\t] , [", "\x01"), "\x01", ""))
        {
            PortInfo port;
            for (const auto& rawLine : juce::StringArray::fromLines (entry))
            {
                const auto line = rawLine.trim();
                if (line.startsWith ("lv2:index "))
                    port.index = (std::uint32_t) line.fromFirstOccurrenceOf (" ", false, false).getIntValue();
                else if (line.startsWith ("lv2:symbol \""))
                    port.symbol = line.fromFirstOccurrenceOf ("\"", false, false).upToFirstOccurrenceOf ("\"", false, false);
                else if (line.startsWith ("lv2:default "))
                    port.defaultValue = line.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ;", false, false).getFloatValue();
                else if (line.startsWith ("a "))
                {
                    port.audio = line.contains ("lv2:AudioPort");
                    port.atom = line.contains ("atom:AtomPort");
                    port.output = line.contains ("lv2:OutputPort");
                }
            }
            ports.push_back (port);
        }
    }

    void connectAll()
    {
        std::uint32_t highest = 0;
        for (const auto& port : ports)
            highest = juce::jmax (highest, port.index);
        controls.assign (highest + 1, 0.0f);
        audio.assign (highest + 1, std::vector<float> (blockSize, 0.0f));
        atomIn.assign (1024, 0);
        atomOut.assign (1 << 16, 0);
        for (const auto& port : ports)
        {
            void* data = &controls[port.index];
            if (port.audio)
                data = audio[port.index].data();
            else if (port.atom)
                data = port.output ? atomOut.data() : atomIn.data();
            else
            {
                controls[port.index] = port.defaultValue;
                portBySymbol[port.symbol] = port.index;
                if (! controlsAtOnce)
                    continue;
            }
            descriptor->connect_port (instance, port.index, data);
        }
    }

    // An empty input sequence and the whole output buffer's room, before each block.
    void prepareAtoms()
    {
        auto* in = reinterpret_cast<LV2_Atom_Sequence*> (atomIn.data());
        in->atom = { sizeof (LV2_Atom_Sequence_Body), urids.map (LV2_ATOM__Sequence) };
        in->body = { 0, 0 };
        auto* out = reinterpret_cast<LV2_Atom_Sequence*> (atomOut.data());
        out->atom = { (std::uint32_t) (atomOut.size() * sizeof (std::uint64_t) - sizeof (LV2_Atom)), urids.map (LV2_ATOM__Chunk) };
    }

    const LV2_State_Interface* stateInterface() const
    {
        return static_cast<const LV2_State_Interface*> (descriptor->extension_data (LV2_STATE__interface));
    }

    static LV2_State_Status storeProperty (LV2_State_Handle handle, std::uint32_t key, const void* value, size_t size,
                                           std::uint32_t type, std::uint32_t flags)
    {
        auto& property = (*static_cast<SavedState*> (handle))[key];
        property.bytes.assign (static_cast<const char*> (value), static_cast<const char*> (value) + size);
        property.type = type;
        property.flags = flags;
        return LV2_STATE_SUCCESS;
    }

    static const void* retrieveProperty (LV2_State_Handle handle, std::uint32_t key, size_t* size, std::uint32_t* type,
                                         std::uint32_t* flags)
    {
        const auto& state = *static_cast<const SavedState*> (handle);
        const auto it = state.find (key);
        if (it == state.end())
            return nullptr;
        *size = it->second.bytes.size();
        *type = it->second.type;
        *flags = it->second.flags;
        return it->second.bytes.data();
    }

    const juce::String pluginUri;
    const bool controlsAtOnce;
    void* handle = nullptr;
    const LV2_Descriptor* descriptor = nullptr;
    LV2_Handle instance = nullptr;
    UridMap urids;
    std::int32_t maxBlock = blockSize;
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> features;
    std::vector<const LV2_Feature*> featureList;
    std::vector<PortInfo> ports;
    std::map<juce::String, std::uint32_t> portBySymbol;
    std::vector<float> controls;
    std::vector<std::vector<float>> audio;
    std::vector<std::uint64_t> atomIn, atomOut;
};
} // namespace hosted
