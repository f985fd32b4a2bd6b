/*
 * Builds the parameters the host sees, with ranges and defaults, some of them taken from the
 * device packs found at that moment. The packs are first converted to plain entries;
 * findDefaultDevice then picks the starting device and the resting positions of its controls, and
 * the add functions append one group of parameters after another. The compressor and drive are
 * appended by separate calls to a layout the caller already has. Resetting a parameter goes
 * through defaultFor, which for a few ids gives another value than the layout does.
 */
#include "processor/ParameterLayout.h"

#include "constants/ChoiceLists.h"
#include "devices/DeviceLibrary.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace tonewell::params
{
namespace
{
// Part of each ParameterID made here. JUCE's Audio Unit wrapper orders parameters by this hint
// first, so changing it can move them for hosts.
constexpr int versionHint = 1;

// The device block's id prefix and display prefix.
constexpr const char* devicePrefix = "preamp";
constexpr const char* deviceDisplay = "Amp";

// The pack whose controls give the knob and selector defaults.
constexpr const char* defaultDeviceName = "Soldano X88-IR Crunch";

//==============================================================================
void addBool (ParameterLayout& layout, const juce::String& id, const juce::String& name, bool def)
{
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, versionHint }, name, def));
}

void addFloat (ParameterLayout& layout,
               const juce::String& id,
               const juce::String& name,
               juce::NormalisableRange<float> range,
               float def,
               const juce::String& label = {})
{
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, versionHint },
                                                             name,
                                                             range,
                                                             def,
                                                             juce::AudioParameterFloatAttributes().withLabel (label)));
}

void addChoice (ParameterLayout& layout,
                const juce::String& id,
                const juce::String& name,
                const juce::StringArray& choices,
                int def)
{
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, versionHint }, name, choices, def));
}

// The range starts at 0 and includes `maximum`: 15 gives sixteen positions.
void addInt (ParameterLayout& layout, const juce::String& id, const juce::String& name, int maximum, int def)
{
    layout.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { id, versionHint }, name, 0, maximum, def));
}

juce::NormalisableRange<float> linear (float start, float end, float step)
{
    return { start, end, step };
}

// A skew below 1 gives the low end more of the travel. At 0.5 the middle of the knob stands at a
// quarter of the range: 515 for 20..2000.
juce::NormalisableRange<float> skewed (float start, float end, float step, float skew)
{
    return { start, end, step, skew };
}

// The skew that puts `centre` at the middle of the travel, in single precision: the
// stored skew values (and so what hosts see) depend on the rounding.
juce::NormalisableRange<float> centred (float start, float end, float step, float centre)
{
    // `centre` must lie strictly between the ends, or a logarithm is taken of 0 or divided by 0.
    // For 0..1000 around 80 the skew is log 0.5 / log 0.08, about 0.274, and 0.08 raised to that
    // is 0.5.
    const float skew = std::log (0.5f) / std::log ((centre - start) / (end - start));
    return { start, end, step, skew };
}

// Index of the first entry equal to name; 0 when there is none.
int indexOrZero (const juce::StringArray& list, const juce::String& name)
{
    return juce::jmax (0, list.indexOf (name));
}

//==============================================================================
juce::String deviceId (const juce::String& suffix)
{
    return devicePrefix + suffix;
}

juce::String eqId (const juce::String& suffix)
{
    return deviceId ("_eq_" + suffix);
}

juce::String eqName (const juce::String& item)
{
    return juce::String (deviceDisplay) + " EQ " + item;
}

// Bands count from 0 but are written from 1: band 1 with "_hz" gives "preamp_eq_b2_hz". The single
// character leaves room for one digit only.
juce::String bandId (int band, const char* suffix)
{
    jassert (band >= 0 && band < 3);
    return eqId ("b" + juce::String::charToString (static_cast<juce::juce_wchar> ('1' + band)) + suffix);
}

// Index 0 gives "preamp_sel1".
juce::String selectorId (int index)
{
    return deviceId ("_sel" + juce::String::charToString (static_cast<juce::juce_wchar> ('1' + index)));
}

//==============================================================================
// Default device and the resting positions of its controls.
struct DeviceDefaults
{
    // Stays 0 when there are no packs or none matches, which is still a valid value for
    // "preamp_device".
    int index = 0;
    ControlDefaults controls;
};

ControlDefaults controlDefaultsOf (const DevicePack& pack)
{
    return deviceControlDefaults (pack.chain.data(), pack.chain.data() + pack.chain.size());
}

// Looks for the preferred id and the default name in one pass, the first match of each winning.
// With the named pack at 3 and the preferred one at 5, the index is 5 while the controls come from
// 3; for a bass product the knobs then come from 5 and the selectors still from 3.
DeviceDefaults findDefaultDevice (const std::vector<DevicePack>& packs, const LayoutDefaults& defaults)
{
    DeviceDefaults result;
    const auto count = static_cast<int> (packs.size());
    if (count == 0)
        return result;

    // -1 keeps "not found" apart from a match at index 0.
    int idMatch = -1;
    int nameMatch = -1;
    for (int i = 0; i < count; ++i)
    {
        const auto& pack = packs[(size_t) i];
        if (defaults.preferredDeviceId != nullptr && idMatch < 0
            && std::strcmp (pack.id.toRawUTF8(), defaults.preferredDeviceId) == 0)
            idMatch = i;

        if (nameMatch < 0 && pack.displayName() == defaultDeviceName)
        {
            nameMatch = i;
            result.controls = controlDefaultsOf (pack);
        }
    }

    // The named pack's controls stay even when the preferred id picks another device.
    if (idMatch >= 0)
        result.index = idMatch;
    else if (nameMatch >= 0)
        result.index = nameMatch;

    // A bass product takes its knobs from the device it actually starts with.
    if (defaults.bassProduct && result.index < count)
        result.controls.knob = controlDefaultsOf (packs[(size_t) result.index]).knob;

    return result;
}

// Kind and role cross over as plain numbers, so the enumerators here and in the rig player must
// have equal values. A mismatch would compile and make deviceControlDefaults pick the wrong entry
// or skip the wrong control.
DeviceChainEntry chainEntryOf (const vardo::rigplayer::Rig& rig)
{
    DeviceChainEntry entry;
    entry.kind = static_cast<int> (rig.kind);
    for (const auto& section : rig.sections)
    {
        DeviceToneKnob knob { section.sweep, section.reference, section.defaultValue, {} };
        for (const auto& position : section.positions)
            knob.positions.push_back (position.value);
        entry.tone.push_back (std::move (knob));
    }
    for (const auto& control : rig.captures.controls)
        entry.controls.push_back ({ static_cast<DeviceControl::Role> (control.role), control.values });
    return entry;
}

// The device library's list for the product (every slot, packs of one id merged).
std::vector<DevicePack> listDevicePacks (const juce::String& productName)
{
    using tonewell::device::DeviceLibrary;
    // Keeps the order of the scan, because a position in this list becomes the default of
    // "preamp_device".
    std::vector<DevicePack> packs;
    for (const auto& pack : DeviceLibrary::scan (productName, DeviceLibrary::Slot::Any, true))
    {
        DevicePack converted { pack.title, pack.name, pack.rigId, {} };
        for (const auto& rig : pack.rigFile.chain)
            converted.chain.push_back (chainEntryOf (rig));
        packs.push_back (std::move (converted));
    }
    return packs;
}

//==============================================================================
// Knob value of a named-position knob: the last position whose text equals text.
float namedPositionValue (const DeviceToneKnob& knob, const std::string& text, float current)
{
    // Position k of n stands at k / (n - 1), so the second of three gives 0.5. A single position
    // gives 0, which avoids dividing by zero, and a text that matches none leaves `current`.
    const auto count = knob.positions.size();
    for (size_t k = 0; k < count; ++k)
        if (knob.positions[k] == text)
            current = count > 1 ? static_cast<float> (k) / static_cast<float> (count - 1) : 0.0f;
    return current;
}

std::string trimmed (const std::string& text)
{
    const char* space = " \t\n\v\f\r";
    const auto first = text.find_first_not_of (space);
    if (first == std::string::npos)
        return {};
    // Some character other than a space exists by now, so the search from the end cannot fail.
    return text.substr (first, text.find_last_not_of (space) - first + 1);
}

// Knob value of a sweep knob: 1 to 6 digits over the step count, clamped to 0..1.
float sweepValue (const DeviceToneKnob& knob, const std::string& text, float current)
{
    // With 10 steps "7" gives 0.7 and "12" is held at 1. Text with a sign, a point or letters,
    // such as "-3" or "2.5", leaves `current`.
    const auto digits = trimmed (text);
    if (digits.empty() || digits.size() > 6)
        return current;
    for (char c : digits)
        if (c < '0' || c > '9')
            return current;

    // Six digits at most fit an int, so stoi cannot throw here. The caller has made sure that the
    // sweep is above 0.
    const double v = std::stoi (digits);
    return static_cast<float> (juce::jlimit (0.0, 1.0, v / knob.sweep));
}

float knobValue (const DeviceToneKnob& knob, float current)
{
    // The default text goes first, and the reference text stands in when it is empty. A sweep of 0
    // or less marks a knob with named positions.
    const auto& text = knob.defaultText.empty() ? knob.reference : knob.defaultText;
    return knob.sweep <= 0 ? namedPositionValue (knob, text, current) : sweepValue (knob, text, current);
}

// Takes a copy, as it is lowered in place. "OFF" and an empty text count as off; "0.0" and " off"
// do not.
bool isOffText (std::string value)
{
    for (auto& c : value)
        c = static_cast<char> (std::tolower (static_cast<unsigned char> (c)));
    return value.empty() || value == "0" || value == "no" || value == "off" || value == "false";
}

// The label a control rests at: a boost control at its "off" value, every other at its first.
std::string restingLabel (const DeviceControl& control)
{
    // An empty list has no front to return. With the values "On", "Off" a boost control rests at
    // "Off" and another control at "On"; a boost control without an off value takes its first.
    if (control.values.empty())
        return {};
    if (control.role == DeviceControl::Role::boost)
        for (const auto& value : control.values)
            if (isOffText (value))
                return value;
    return control.values.front();
}

//==============================================================================
void addTopOfStrip (ParameterLayout& layout, const LayoutDefaults& defaults)
{
    addBool (layout, "tuner_on", "Tuner", true);
    addBool (layout, "tuner_mute", "Tuner Mute", false);
    addBool (layout, "preamp_on", "Amp", true);
    addBool (layout, "reverb_on", "Reverb", defaults.reverbOn);
    addFloat (layout, "in_trim", "Input Trim", linear (-24.0f, 24.0f, 0.1f), 0.0f);
    addFloat (layout, "out_trim", "Output Trim", linear (-24.0f, 24.0f, 0.1f), 0.0f);
    addBool (layout, "limiter_on", "Limiter", true);
    addFloat (layout, "limiter_ceiling", "Limiter Ceiling", linear (-3.0f, -0.1f, 0.1f), -0.3f);
    addFloat (layout, "out_boost", "Boost Level", linear (-3.0f, 9.0f, 1.0f), defaults.outBoost);
    addBool (layout, "gate_on", "Gate", false);
    addFloat (layout, "gate_threshold", "Gate Threshold", linear (-80.0f, -10.0f, 1.0f), -50.0f);
    // The last argument is an index into the choice list, here the second entry. An entry inserted
    // ahead of it would change the default without any change here.
    addChoice (layout, "gate_pos", "Gate Mute At", gateMuteAtChoices, 1);
    addChoice (layout, "gate_decay", "Gate Decay", gateDecayChoices, 0);
}

// Knobs and selectors are matched by position alone: controls.knob[0] sets the default of
// "preamp_meas1", and controls.selector[0] that of "preamp_sel1".
void addDeviceBlock (ParameterLayout& layout, const DeviceDefaults& device)
{
    const juce::String display (deviceDisplay);
    addChoice (layout, deviceId ("_eq_mode"), display + " EQ", eqStandardChoices, 0);
    addBool (layout, deviceId ("_smooth"), display + " Smooth", false);
    for (int j = 0; j < 2; ++j)
        addInt (layout, selectorId (j), display + " Select " + juce::String (j + 1), 15, device.controls.selector[(size_t) j]);
    // Room for 128 devices. The default depends on which packs were found when the layout was
    // made.
    addInt (layout, "preamp_device", display + " Device", 127, device.index);
    for (int i = 0; i < 6; ++i)
        addFloat (layout,
                  "preamp_meas" + juce::String (i + 1),
                  display + " " + juce::String (i + 1),
                  linear (0.0f, 1.0f, 0.001f),
                  device.controls.knob[(size_t) i]);
    // The gain starts at a fixed 5, whichever device is chosen.
    addFloat (layout, "preamp_gain", "Gain", linear (0.0f, 10.0f, 0.01f), 5.0f);
    addBool (layout, "preamp_boost", display + " Boost", false);
}

void addAmpEq (ParameterLayout& layout, const LayoutDefaults& defaults)
{
    addBool (layout, eqId ("hpf_on"), eqName ("HPF"), false);
    // Centre and default are both 80, so this knob rests at the middle of its travel.
    addFloat (layout, eqId ("hpf_hz"), eqName ("HPF Freq"), centred (0.0f, 1000.0f, 0.1f, 80.0f), 80.0f);
    addChoice (layout, eqId ("hpf_slope"), eqName ("HPF Slope"), slopeChoices, 1);
    addBool (layout, eqId ("lpf_on"), eqName ("LPF"), false);
    // Centre and default are separate arguments: the middle of the travel is 8000, while the knob
    // starts higher, at 10000.
    addFloat (layout, eqId ("lpf_hz"), eqName ("LPF Freq"), centred (1200.0f, 20000.0f, 0.1f, 8000.0f), 10000.0f);
    addChoice (layout, eqId ("lpf_slope"), eqName ("LPF Slope"), slopeChoices, 1);
    addFloat (layout, eqId ("lo_db"), eqName ("Lo"), linear (-15.0f, 15.0f, 0.1f), 0.0f);
    addFloat (layout, eqId ("lo_hz"), eqName ("Lo Freq"), centred (30.0f, 500.0f, 0.1f, 100.0f), 100.0f);
    addFloat (layout, eqId ("hi_db"), eqName ("Hi"), linear (-15.0f, 15.0f, 0.1f), 0.0f);
    addFloat (layout, eqId ("hi_hz"), eqName ("Hi Freq"), centred (1500.0f, 16000.0f, 0.1f, 6000.0f), 8000.0f);

    addFloat (layout, eqBandDbId (0), eqName ("B1"), linear (-15.0f, 15.0f, 0.1f), 0.0f);
    addFloat (layout, eqBandHzId (0), eqName ("B1 Freq"), centred (60.0f, 3000.0f, 0.1f, 400.0f), defaults.b1Hz);
    // With this skew the middle of the travel is about 1.73, so the default of 1.0 lies below it.
    addFloat (layout, eqBandQId (0), eqName ("B1 Q"), skewed (0.3f, 6.0f, 0.01f, 0.5f), 1.0f);

    addFloat (layout, eqBandDbId (1), eqName ("B2"), linear (-15.0f, 15.0f, 0.1f), 0.0f);
    addFloat (layout, eqBandHzId (1), eqName ("B2 Freq"), centred (300.0f, 12000.0f, 0.1f, 2500.0f), 2500.0f);
    addFloat (layout, eqBandQId (1), eqName ("B2 Q"), skewed (0.3f, 6.0f, 0.01f, 0.5f), 1.0f);

    // The third band has a switch of its own; hosts list each name once per plug-in.
    addBool (layout, eqId ("b3_on"), eqName ("B3 On"), false);
    addFloat (layout, eqBandDbId (2), eqName ("B3"), linear (-15.0f, 15.0f, 0.1f), 0.0f);
    addFloat (layout, eqBandHzId (2), eqName ("B3 Freq"), centred (100.0f, 12000.0f, 0.1f, 3000.0f), 3000.0f);
    addFloat (layout, eqBandQId (2), eqName ("B3 Q"), skewed (1.0f, 18.0f, 0.01f, 0.5f), 8.0f);
}

void addCabinet (ParameterLayout& layout, const LayoutDefaults& defaults)
{
    addBool (layout, "cab_on", "Cabinet", true);
    addBool (layout, "cab_hpf_on", "Cab HPF", false);
    // Spread differently from the amp EQ's filter over the same range: skew 0.5 puts 250 in the
    // middle, not 80. The low-pass below has 5900 there.
    addFloat (layout, "cab_hpf_hz", "Cab HPF Hz", skewed (0.0f, 1000.0f, 1.0f, 0.5f), 80.0f);
    addChoice (layout, "cab_hpf_slope", "Cab HPF Slope", slopeChoices, 1);
    addBool (layout, "cab_lpf_on", "Cab LPF", false);
    addFloat (layout, "cab_lpf_hz", "Cab LPF Hz", skewed (1200.0f, 20000.0f, 10.0f, 0.5f), 7000.0f);
    addChoice (layout, "cab_lpf_slope", "Cab LPF Slope", slopeChoices, 1);
    addBool (layout, "cab_trim_on", "Cab Trim", false);
    // Starts at 0.001, so the length cannot be set to 0.
    addFloat (layout, "cab_trim", "Cab Trim Length", linear (0.001f, 1.0f, 0.001f), 1.0f);
    addBool (layout, "cab_phase", "Cab Phase", false);
    addChoice (layout, "stereo_mode", "Stereo Mode", stereoModeChoices, defaults.stereoMode);
    addBool (layout, "pack_level_comp", "Pack Level Comp", true);
    // The default is looked up by title, so it follows the entry when the list is reordered;
    // without that title the first entry is taken.
    addChoice (layout, "cab_ir", "Cabinet IR", factoryIrTitles, indexOrZero (factoryIrTitles, "RED GIANT"));
}

void addDelay (ParameterLayout& layout, const LayoutDefaults& defaults)
{
    addBool (layout, "delay_on", "Delay", defaults.delayOn);
    addBool (layout, "delay_sync", "Delay Sync", true);
    addBool (layout, "delay_host_tempo", "Delay Follows Host", true);
    // Index 5, the sixth division of the list.
    addChoice (layout, "delay_div", "Delay Division", delayDivisionChoices, 5);
    addFloat (layout, "delay_bpm", "Delay BPM", linear (40.0f, 240.0f, 0.1f), 120.0f);
    addFloat (layout, "delay_time_ms", "Delay Time", skewed (20.0f, 2000.0f, 1.0f, 0.5f), 350.0f);
    addFloat (layout, "delay_repeats", "Delay Repeats", linear (0.0f, 100.0f, 0.1f), 35.0f);
    addFloat (layout, "delay_dark", "Delay Dark", linear (0.0f, 100.0f, 0.1f), 45.0f);
    addFloat (layout, "delay_offset", "Delay Offset", linear (-30.0f, 30.0f, 0.1f), 0.0f);
    addFloat (layout, "delay_mix", "Delay Mix", linear (0.0f, 100.0f, 0.1f), defaults.delayMix);
    addChoice (layout, "delay_place", "Delay Place", placeChoices, 0);
}

void addReverb (ParameterLayout& layout, const LayoutDefaults& defaults)
{
    // Null becomes an empty text, which is looked up like any other and ends at the first type
    // unless the list holds an empty entry.
    const auto type = defaults.reverbType != nullptr ? juce::String::fromUTF8 (defaults.reverbType) : juce::String();
    // "Reverb" names the switch.
    addChoice (layout, "reverb_type", "Reverb Type", reverbTypeChoices, indexOrZero (reverbTypeChoices, type));
    addFloat (layout, "reverb_mix", "Mix", linear (0.0f, 100.0f, 0.1f), defaults.reverbMix);
    // 1.0 lies a third of the way along 0.5..2, and the skew moves it to the middle, so halving
    // and doubling get equal travel.
    addFloat (layout, "reverb_decay", "Reverb Decay", centred (0.5f, 2.0f, 0.01f, 1.0f), 1.0f);
    addFloat (layout, "reverb_predelay", "Reverb Predelay", linear (0.0f, 100.0f, 1.0f), 0.0f);
    addFloat (layout, "reverb_hpf_hz", "Reverb HPF Hz", centred (40.0f, 500.0f, 0.1f, 120.0f), 120.0f);
    addChoice (layout, "reverb_place", "Reverb Place", placeChoices, 0);
}
} // namespace

//==============================================================================
ParameterLayout createLayout (const juce::String& productName, const LayoutDefaults& defaults)
{
    // This overload scans the device library; the other works only from the packs it is given.
    return createLayout (defaults, listDevicePacks (productName));
}

ParameterLayout createLayout (const LayoutDefaults& defaults, const std::vector<DevicePack>& packs)
{
    // Worked out before any group is added, as addDeviceBlock needs both the index and the control
    // positions.
    const auto device = findDefaultDevice (packs, defaults);

    // The calls below set the order of the parameters. Moving one, or adding a parameter inside a
    // group, shifts the index of all that follow.
    ParameterLayout layout;
    addTopOfStrip (layout, defaults);
    addDeviceBlock (layout, device);
    addAmpEq (layout, defaults);
    addCabinet (layout, defaults);
    addDelay (layout, defaults);
    addReverb (layout, defaults);
    return layout;
}

// Adds to the caller's layout, and createLayout does not call it. An id that is already in the
// layout must not be added again, since JUCE expects ids to be unique.
void addCompressor (ParameterLayout& layout, const LayoutDefaults& defaults)
{
    addBool (layout, "comp_on", "Comp", defaults.compOn);
    addFloat (layout, "comp", "Comp Mix", linear (0.0f, 1.0f, 0.001f), defaults.compMix);
    addChoice (layout, "comp_attack", "Comp Attack", compAttackChoices, 1);
    addChoice (layout, "comp_release", "Comp Release", compReleaseChoices, 0);
    // Found by name, whereas the attack and release above give a fixed index.
    addChoice (layout, "comp_character", "Comp Character", compCharacterChoices, indexOrZero (compCharacterChoices, "Opto"));
    addFloat (layout, "comp_threshold", "Comp Threshold", linear (-48.0f, 0.0f, 0.1f), -24.0f);
    // The middle of the travel is 3.625, so the default of 4 sits slightly above it.
    addFloat (layout, "comp_ratio", "Comp Ratio", skewed (1.5f, 10.0f, 0.01f, 0.5f), 4.0f);
    addBool (layout, "comp_present", "Comp In Strip", defaults.compPresent);
}

void addCompAndDrive (const Product&, ParameterLayout& layout)
{
    // The hook does not see the constructor's record: the compressor takes the standard values.
    addCompressor (layout, LayoutDefaults());

    // Being in the strip and being switched on are two parameters: by default the drive is on but
    // not present.
    addBool (layout, "drive_present", "Drive In Strip", false);
    addBool (layout, "drive_on", "Drive", true);
    addFloat (layout, "drive_gain", "Drive Gain", linear (0.0f, 10.0f, 0.01f), 5.0f);
    addFloat (layout, "drive_tone", "Drive Tone", linear (0.0f, 10.0f, 0.01f), 5.0f);
    // The one parameter here that gives the host a unit label.
    addFloat (layout, "drive_volume", "Drive Volume", linear (-12.0f, 12.0f, 0.1f), 0.0f, "dB");
}

// With the two functions below, gives code outside this file the same ids the layout was built
// with, so the spelling stays in bandId. `band` runs from 0 to 2.
juce::String eqBandDbId (int band)
{
    return bandId (band, "_db");
}

juce::String eqBandHzId (int band)
{
    return bandId (band, "_hz");
}

juce::String eqBandQId (int band)
{
    return bandId (band, "_q");
}

// Reads the first captured model of the chain and ignores any later ones. Whatever that entry does
// not set keeps the initial value from ControlDefaults.
ControlDefaults deviceControlDefaults (const DeviceChainEntry* first, const DeviceChainEntry* last)
{
    ControlDefaults result;

    const DeviceChainEntry* entry = first;
    while (entry != last && entry->kind != DeviceChainEntry::capturedModel)
        ++entry;
    // Also the way out for an empty chain, where both pointers are equal.
    if (entry == last)
        return result;

    // Sections beyond the knobs there are get ignored; knobs beyond the sections keep their
    // initial value.
    const auto knobCount = juce::jmin (entry->tone.size(), result.knob.size());
    for (size_t i = 0; i < knobCount; ++i)
        result.knob[i] = knobValue (entry->tone[i], result.knob[i]);

    // Counts the selectors filled, not the controls passed. With a gain control, a boost control
    // of "On", "Off" and a third control of "A", "B", "C", selector 0 becomes 1 and selector 1
    // becomes 0.
    size_t slot = 0;
    for (const auto& control : entry->controls)
    {
        if (slot >= result.selector.size())
            break;
        // A gain control, or one with fewer than two values, takes no slot, so the next control
        // moves up.
        if (control.role == DeviceControl::Role::gain || control.values.size() < 2)
            continue;

        const auto label = restingLabel (control);
        // Runs to the end of the list, so of two equal labels the later index is kept.
        for (size_t j = 0; j < control.values.size(); ++j)
            if (control.values[j] == label)
                result.selector[slot] = static_cast<int> (j);
        ++slot;
    }
    return result;
}

// Converts the rigs as listDevicePacks does, so a loaded chain and a listed pack come to the same
// control positions.
ControlDefaults packControlDefaults (const std::vector<vardo::rigplayer::Rig>& chain)
{
    std::vector<DeviceChainEntry> entries;
    for (const auto& rig : chain)
        entries.push_back (chainEntryOf (rig));
    return deviceControlDefaults (entries.data(), entries.data() + entries.size());
}

// Returns the normalised 0..1 value, not the one in the parameter's own units. The device index
// comes from the caller, as the default stored in the parameter may belong to another device.
float defaultFor (const juce::RangedAudioParameter& parameter, int defaultDeviceIndex)
{
    const auto& id = parameter.getParameterID();

    // Resets that do not follow the product's layout defaults.
    if (id == "preamp_device")
        return parameter.convertTo0to1 (static_cast<float> (defaultDeviceIndex));
    if (id == "stereo_mode")
        return parameter.convertTo0to1 (0.0f);
    // A choice is normalised by its index: number 3 of five entries gives 0.75.
    if (id == "reverb_type")
        return parameter.convertTo0to1 (static_cast<float> (indexOrZero (reverbTypeChoices, "Plate")));
    // 30 in 0..100 gives 0.3, whatever mix the product's layout started with.
    if (id == "reverb_mix")
        return parameter.convertTo0to1 (30.0f);
    if (id == "delay_mix")
        return parameter.convertTo0to1 (0.0f);

    // Already normalised, so it needs no conversion.
    return parameter.getDefaultValue();
}
} // namespace tonewell::params
