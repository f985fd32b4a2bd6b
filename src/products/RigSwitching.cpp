// Channel switching: a memory per channel (per pair for paired tables) inside the product
// state, written on departure and read back on arrival.
#include "products/Rig.h"

#include "processor/ParameterLayout.h"
#include "products/ParameterAccess.h"

namespace tonewell::channels
{
namespace
{
// These strings are the keys inside the product state, so a renamed one no longer finds the values
// stored under its old name.
const juce::Identifier switchActiveKey ("active");
const juce::Identifier switchChannelType ("channel");
const juce::Identifier switchIndexKey ("i");
const juce::Identifier playedKey ("played");
const juce::Identifier cabinetKey ("cabinet");
const juce::Identifier switchCabinetSlotKey ("cabinet_slot");

// The state counts knobs from 1: callers pass slot + 1, so slot 0 is kept as knob_1.
juce::Identifier knobKey (int slot)
{
    return juce::Identifier ("knob_" + juce::String (slot));
}
} // namespace

// Searches the children for the one whose index equals key. The result is a handle to the same
// node and not a copy, which lets storeMemory write through it. An invalid tree means that nothing
// is stored for the key yet.
juce::ValueTree Rig::memoryOf (int key) const
{
    const auto state = productState (processor, channels.id);
    for (const auto& child : state)
        if (child.hasType (switchChannelType) && child.getProperty (switchIndexKey) == juce::var (key))
            return child;
    return {};
}

// Reads the slots through the current channel's own parameter mapping, so it has to run before the
// active channel changes. A slot without a parameter on this channel stays an empty optional,
// which is not the same as a knob at zero.
Rig::KnobValues Rig::knobValues() const
{
    KnobValues values;
    const int c = channelIndex();
    for (int k = 0; k < 6; ++k)
        if (const auto id = knobParameterId (c, k); id.isNotEmpty())
            values[(size_t) k] = parameterValue (processor, id);
    return values;
}

// Walks the parameters and not the slots, so a knob parameter that this channel does not use is
// set too, to its channel default. The same default fills in for a slot that holds no value.
void Rig::restoreKnobs (int channel, const KnobValues& values)
{
    for (const auto& id : knobIds)
    {
        int slot = -1;
        for (int k = 0; k < 6 && slot < 0; ++k)
            if (knobParameterId (channel, k) == id)
                slot = k;
        const bool held = slot >= 0 && values[(size_t) slot].has_value();
        setParameterValue (processor, id, held ? *values[(size_t) slot] : channelDefault (*this, channel, id));
    }
}

// Has to run while the parameters still hold the departing channel's values. The child is created
// on the first departure and overwritten on later ones, so a key has one memory.
void Rig::storeMemory (int oldKey, int current, const KnobValues& held)
{
    auto state = snapshot();
    auto memory = memoryOf (oldKey);
    if (! memory.isValid())
    {
        memory = juce::ValueTree (switchChannelType);
        memory.setProperty (switchIndexKey, oldKey, nullptr);
        state.appendChild (memory, nullptr);
    }

    for (const auto& id : ownedIds)
        memory.setProperty (juce::Identifier (id), (double) parameterValue (processor, id), nullptr);

    if (channels.pairs)
    {
        for (int slot = 0; slot < 5; ++slot)
        {
            // An empty slot removes its property; otherwise a value from an earlier departure
            // would come back as if it were current.
            if (held[(size_t) slot].has_value())
                memory.setProperty (knobKey (slot + 1), (double) *held[(size_t) slot], nullptr);
            else
                memory.removeProperty (knobKey (slot + 1), nullptr);
        }
        // Both twins share this memory, so it notes which of them was playing. restoreMemory and
        // rememberedTwin depend on it.
        memory.setProperty (playedKey, current, nullptr);
    }

    for (int s = 0; s < 4; ++s)
        memory.setProperty (switchKey (s), storedSwitch (processor, channels.id, s), nullptr);
    memory.setProperty (cabinetKey, userCabFile(), nullptr);
    if (channels.usesCabinetSlots)
        memory.setProperty (switchCabinetSlotKey, cabinetIndex(), nullptr);
}

// A negative channel counts as 0, and a switch to the current channel changes nothing. The old
// memory is written before any parameter is set, or the target's values would be saved under the
// old key.
void Rig::switchTo (int channel)
{
    const int target = channels.clamp (juce::jmax (0, channel));
    const int current = channelIndex();
    if (target == current)
        return;

    // A channel whose pack is not installed is kept all the same: the engine has the
    // processor play without a pack and say why.
    const int pack = packIndexOf (target);

    auto state = snapshot();
    const int oldKey = channels.pairIndex (current);
    const int newKey = channels.pairIndex (target);
    const auto held = knobValues();

    storeMemory (oldKey, current, held);
    state.setProperty (switchActiveKey, target, nullptr);
    if (pack >= 0)
        setParameterValue (processor, "preamp_device", (float) pack);

    // Equal keys mean that both channels share one memory, so this path restores neither switches
    // nor cabinet.
    if (oldKey == newKey)
    {
        // The other twin of the pair: only the knob slots carry over.
        restoreKnobs (target, held);
        applyPreamp (target);
        return;
    }
    restoreMemory (target, newKey);
}

// Works with or without a memory. Each missing property falls back on its own, a parameter to the
// channel default and a switch to off.
void Rig::restoreMemory (int target, int newKey)
{
    const auto memory = memoryOf (newKey);
    const bool remembered = memory.isValid();

    for (const auto& id : ownedIds)
    {
        const juce::Identifier key (id);
        const bool stored = remembered && memory.hasProperty (key);
        setParameterValue (processor, id, stored ? (float) static_cast<double> (memory.getProperty (key)) : channelDefault (*this, target, id));
    }

    // The values above were stored by parameter for the twin that was playing. The other twin may
    // have the same knob on another parameter, so its knobs are set again by slot.
    if (remembered && memory.hasProperty (playedKey) && static_cast<int> (memory.getProperty (playedKey)) != target)
    {
        KnobValues values;
        for (int slot = 0; slot < 5; ++slot)
            if (memory.hasProperty (knobKey (slot + 1)))
                values[(size_t) slot] = (float) static_cast<double> (memory.getProperty (knobKey (slot + 1)));
        restoreKnobs (target, values);
    }

    applyPreamp (target);
    for (int s = 0; s < 4; ++s)
        setSwitch (s, remembered && memory.hasProperty (switchKey (s)) ? static_cast<bool> (memory.getProperty (switchKey (s))) : false);
    restoreCabinet (memory, target);
}

void Rig::restoreCabinet (const juce::ValueTree& memory, int target)
{
    if (channels.usesCabinetSlots)
    {
        const int slot = memory.isValid() && memory.hasProperty (switchCabinetSlotKey)
                           ? static_cast<int> (memory.getProperty (switchCabinetSlotKey))
                           : channels.entries[(size_t) channels.pairIndex (target)].cabinet;
        snapshot().setProperty (switchCabinetSlotKey, slot, nullptr);
        setCabSource (cabinetSlot (cabinetIndex()));
        return;
    }

    // Without a memory the name is empty and matches no file, so the default file is taken. The
    // first file with the stored name wins.
    const auto name = memory.isValid() ? memory.getProperty (cabinetKey).toString() : juce::String();
    int chosen = -1;
    for (int i = 0; i < cabFiles.size() && chosen < 0; ++i)
        if (name.isNotEmpty() && juce::File (cabFiles[i]).getFileNameWithoutExtension() == name)
            chosen = i;
    if (chosen < 0)
        chosen = defaultCabFileIndex();
    // A negative index means that there is no file to load, and the file already in use is not
    // imported again.
    if (chosen >= 0 && chosen != userCabIndex())
        importUserIr (juce::File (cabFiles[chosen]));
}

// Not a plain query: when the product has no state yet, it also chooses the starting channel,
// writes it and applies the cabinet. A second call then finds the state and returns false.
bool Rig::isFresh()
{
    if (productState (processor, channels.id).isValid())
        return false;

    const int count = (int) channels.entries.size();
    int start = channels.clamp (channels.defaultChannel);
    if (auto* device = findParameter (processor, "preamp_device"))
    {
        const int defaultIndex = juce::roundToInt (device->convertFrom0to1 (device->getDefaultValue()));
        const int reset = juce::roundToInt (device->convertFrom0to1 (params::defaultFor (*device, defaultIndex)));
        const int chosen = juce::roundToInt (device->convertFrom0to1 (device->getValue()));
        // A device other than the reset value was picked already, so the start moves to the first
        // channel that uses it. The search begins at the default and wraps: with two channels and
        // a start of 1 it tries 1, then 0. If none matches, the default stays.
        if (chosen != reset)
            for (int k = 0; k < count; ++k)
            {
                const int candidate = (start + k) % count;
                if (packIndexOf (candidate) == chosen)
                {
                    start = candidate;
                    break;
                }
            }
    }

    snapshot().setProperty (switchActiveKey, start, nullptr);
    applyCabinet();
    return true;
}

// Tells which channel of a pair to show: the current one if it belongs to the pair, else the twin
// stored as last played, else the pair's own index.
int Rig::rememberedTwin (int channel) const
{
    const int c = channels.clamp (juce::jmax (0, channel));
    const int key = channels.pairIndex (c);
    const int current = channelIndex();
    if (key == channels.pairIndex (current))
        return current;

    const auto memory = memoryOf (key);
    if (memory.isValid() && memory.hasProperty (playedKey))
    {
        const int played = static_cast<int> (memory.getProperty (playedKey));
        // A stored index is used only if it lies inside the table and still belongs to this pair.
        if (played >= 0 && played < (int) channels.entries.size() && channels.pairIndex (played) == key)
            return played;
    }
    return key;
}
} // namespace tonewell::channels
