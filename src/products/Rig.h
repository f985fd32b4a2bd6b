#pragma once

#include "cabinet/State.h"
#include "devices/DeviceLibrary.h"
#include "products/Channels.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace tonewell
{
class ProcessorFace;
}

namespace tonewell::channels
{
// Binds an amp's channel table to the processor's parameters and to the product state
// (the child of the live state named after the table). Channel memory, the playing
// channel and the cabinet slot live in that state, so saved states, snapshots and undo
// carry them; the rig itself keeps only lists derived from disk. Message thread only.
class Rig
{
public:
    using Entry = vardo::rigplayer::Section;
    using Control = vardo::rigplayer::Control;

    struct KnobMap
    {
        std::vector<int> knobs;
        std::vector<int> switches;
        int special = -1;
    };

    struct SelectorSetting
    {
        int index = 0;
        juce::String name;
        juce::StringArray labels;
        int selected = 0;
        bool channelSets = false;
    };

    using KnobValues = std::array<std::optional<float>, 6>;

    Rig (ProcessorFace& processor, const Channels& channels);

    // Fills the owned and knob id lists; the engine calls it once it is built.
    void buildIdLists();

    // State.
    juce::ValueTree snapshot();
    int channelIndex() const;
    void setStateValue (const juce::Identifier& key, const juce::var& value);
    void setSwitch (int s, bool on);

    // Devices: the pack index that plays a channel, -1 for none.
    int packIndexOf (int channel) const;
    const vardo::rigplayer::Rig* deviceOf (int channel) const;

    // Knobs and switches.
    std::vector<Entry> bassControls (int channel) const;
    static KnobMap bassKnobMap (const std::vector<Entry>& entries);
    juce::StringArray knobsOf (int channel) const;
    juce::String knobParameterId (int channel, int k) const;
    juce::String switchParameterId (int channel, int s) const;
    int toneCaption (int channel, int which) const;

    // Defaults and preamp.
    std::vector<SelectorSetting> settingsOf (int channel) const;
    static void clearSettings (std::vector<SelectorSetting>& settings) { settings.clear(); }
    void applyPreamp (int channel);

    // Switching.
    void switchTo (int channel);
    KnobValues knobValues() const;
    void restoreKnobs (int channel, const KnobValues& values);
    bool isFresh();
    int rememberedTwin (int channel) const;

    // Cabinet slots.
    int cabinetIndex() const;
    juce::String cabinetSlot (int slot) const;
    void setCabinetIndex (int slot);
    bool cabOn() const;
    void setCabOn (bool on);
    juce::String cabSource();
    void setCabSource (const juce::String& text);
    void applyCabinet();
    // A state put in place over the live one (a host's restore) may name another source
    // than the one a request is on its way for, or none: the request no longer stands for
    // the live source, so the next applyCabinet asks for the cabinet the state then needs.
    void forgetPendingCabinet();
    // True while the live state names no drawn cabinet and none is on its way for it: a
    // table with cabinet slots then plays no cabinet at all.
    bool cabinetMissing();

    // Impulse-response files (tables without cabinet slots).
    void scanUserCabs();
    juce::String userCabName (int i) const;
    juce::String userCabFile() const;
    int userCabIndex();
    juce::String cabFileKey (int i);
    bool usesUserCab();
    void setUserCab (const juce::String& path);
    // Loads a file as the user cabinet; false, with nothing changed, when it cannot.
    bool importUserIr (const juce::File& file);
    // The entry that stands for no choice: the factory file named like the default cabinet.
    int defaultCabFileIndex() const;

    ProcessorFace& processor;
    const Channels& channels;
    juce::StringArray ownedIds;
    juce::StringArray knobIds;
    juce::StringArray cabFiles;
    int factoryCabCount = 0;
    std::vector<std::optional<juce::String>> cabKeys;
    juce::String pendingSource;
    juce::String sourceAtRequest;

    // The device library's packs in menu order: the index of a pack is the value of
    // "preamp_device". Scanned once, like the processor's device choice list.
    juce::Array<device::DeviceLibrary::Pack> packs;

    // Where cabinet requests go when set; otherwise the processor synthesises the
    // response and points the live state's "cab_ir_from" at the cabinet text when it lands.
    std::function<void (const cabir::State&)> requestCabSynth;

private:
    juce::ValueTree memoryOf (int key) const;
    void storeMemory (int oldKey, int current, const KnobValues& held);
    void restoreMemory (int target, int newKey);
    void restoreCabinet (const juce::ValueTree& memory, int target);
    void requestCabinet (const juce::String& text, const cabir::State& state);
    bool isBass() const;
    juce::ValueTree liveState() const;
    // True when the text reads as a cabinet; the answer for the last text asked is kept.
    bool readable (const juce::String& text);

    juce::String readText;
    bool readTextDecodes = false;
};

// The default value, in the parameter's own units, that channel c gives parameter id.
float channelDefault (const Rig& rig, int channel, const juce::String& id);

// The label of a control's off position ("0", "no", "off", "false"), empty when none.
juce::String offLabelOf (const vardo::rigplayer::Control& control);

// The default normalised position 0..1 of a device entry.
float defaultPositionOf (const vardo::rigplayer::Section& entry);
} // namespace tonewell::channels
