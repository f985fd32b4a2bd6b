#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

// What the parameter layout reads of the device library: the packs in list order, and of
// each pack's rig.json chain the tone knobs and controls whose resting positions become
// the device block's parameter defaults. The device code fills these from its own pack
// and rig records.
namespace tonewell::params
{
// One entry of a rig's "tone" list.
struct DeviceToneKnob
{
    int sweep = 0;                      // > 0: a continuous knob of that many steps
    std::string reference;              // "reference"
    std::string defaultText;            // "default"
    std::vector<std::string> positions; // the "value" text of each named position
};

// One entry of a rig's "controls" list.
struct DeviceControl
{
    enum class Role
    {
        channel,
        gain,
        boost,
        topology,
        generic
    };

    Role role = Role::generic;
    std::vector<std::string> values;
};

// One entry of a pack's rig.json "chain".
struct DeviceChainEntry
{
    // rig.json "kind": "nam" -> 0, "ir" -> 1, "eq" -> 2, anything else -> 3.
    static constexpr int capturedModel = 0;

    int kind = 3;
    std::vector<DeviceToneKnob> tone;
    std::vector<DeviceControl> controls;
};

// One device pack of the library's list.
struct DevicePack
{
    juce::String firstName;
    juce::String secondName; // shown when the first name is empty
    juce::String id;
    std::vector<DeviceChainEntry> chain;

    juce::String displayName() const { return firstName.isNotEmpty() ? firstName : secondName; }
};
} // namespace tonewell::params
