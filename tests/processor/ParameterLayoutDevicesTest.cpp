/*
 * Checks how the resting knob and selector texts stored in device packs become parameter defaults.
 * The helpers build small chains and packs by hand. The first tests pass chains straight to
 * deviceControlDefaults(), while the DefaultDevice tests feed whole packs through rigLayout() into
 * a LayoutHost and read the defaults back from the finished parameters. The last test covers
 * defaultFor(), which gives the normalised reset value of a parameter.
 */
#include "ParameterLayoutTestHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
namespace params = tonewell::params;
using params::DeviceChainEntry;
using params::DeviceControl;
using params::DevicePack;
using params::DeviceToneKnob;
using Role = params::DeviceControl::Role;
using tonewell::test::LayoutHost;
using tonewell::test::rigLayout;

// A pack counts as the named one when either its first or its second name is this text.
constexpr const char* soldano = "Soldano X88-IR Crunch";

// Takes the default text before the reference, though the struct lists the reference first, so
// that calls can leave the reference out. Both are strings, so swapping them would still compile.
DeviceToneKnob sweepKnob (int sweep, std::string defaultText, std::string reference = {})
{
    return { sweep, std::move (reference), std::move (defaultText), {} };
}

DeviceToneKnob namedKnob (std::vector<std::string> positions, std::string defaultText, std::string reference = {})
{
    // A sweep of zero makes the reader match the text against the position names instead of
    // reading a number.
    return { 0, std::move (reference), std::move (defaultText), std::move (positions) };
}

DeviceChainEntry capture (std::vector<DeviceToneKnob> tone, std::vector<DeviceControl> controls = {})
{
    return { DeviceChainEntry::capturedModel, std::move (tone), std::move (controls) };
}

params::ControlDefaults defaultsOf (const std::vector<DeviceChainEntry>& chain)
{
    return params::deviceControlDefaults (chain.data(), chain.data() + chain.size());
}

// The knob is the only one of a lone captured model, so its position lands in slot 0.
float knobOf (const DeviceToneKnob& knob)
{
    return defaultsOf ({ capture ({ knob }) }).knob[0];
}

//==============================================================================
TEST (DeviceControlDefaults, KnobTextsGiveTheirRestingPositions)
{
    // A sweep text must be plain digits, white space around them allowed; the position is the
    // number over the sweep, capped at 1, so 7 of 10 gives 0.7 and 12 of 10 gives 1. Named
    // positions are spread evenly by index: "mid", index 1 of three, gives 1/2. A single name,
    // where that rule would divide by zero, gives 0. Text that can't be read or matched leaves the
    // knob at 0.5.
    const struct
    {
        const char* what;
        DeviceToneKnob knob;
        float value;
    } cases[] = {
        { "sweep, digits with white space around", sweepKnob (10, " 7 \t"), 0.7f },
        { "sweep, reference when default is empty, clamped", sweepKnob (10, "", "12"), 1.0f },
        { "sweep, default wins over reference", sweepKnob (10, "3", "9"), 0.3f },
        { "sweep, zero", sweepKnob (4, "0"), 0.0f },
        { "sweep, six digits", sweepKnob (1000000, "500000"), 0.5f },
        { "sweep, decimal point", sweepKnob (10, "7.5"), 0.5f },
        { "sweep, seven digits", sweepKnob (10, "1234567"), 0.5f },
        { "sweep, sign", sweepKnob (10, "-3"), 0.5f },
        { "sweep, empty texts", sweepKnob (10, "", ""), 0.5f },
        { "sweep, white space only", sweepKnob (10, "   "), 0.5f },
        { "positions, last of three", namedKnob ({ "low", "mid", "top" }, "top"), 1.0f },
        { "positions, middle of three", namedKnob ({ "low", "mid", "top" }, "mid"), 0.5f },
        { "positions, reference when default is empty", namedKnob ({ "low", "mid", "top" }, "", "low"), 0.0f },
        { "positions, single", namedKnob ({ "only" }, "only"), 0.0f },
        { "positions, no match", namedKnob ({ "low", "mid", "top" }, "Top"), 0.5f },
        { "positions, no trimming", namedKnob ({ "low", "mid", "top" }, " top"), 0.5f },
        { "positions, last equal one wins", namedKnob ({ "a", "b", "a" }, "a"), 1.0f },
        { "negative sweep reads positions", { -1, {}, "b", { "a", "b", "c", "d", "e" } }, 0.25f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_FLOAT_EQ (knobOf (c.knob), c.value);
    }
}

TEST (DeviceControlDefaults, ReadsOnlyTheFirstCapturedModelAndItsFirstSixKnobs)
{
    EXPECT_EQ (defaultsOf ({}).knob, params::ControlDefaults {}.knob);

    // The other kinds of entry carry knobs too, so a reader that ignored the kind would give 0.1
    // or 0.2 here instead of the resting 0.5.
    DeviceChainEntry impulse { 1, { sweepKnob (10, "1") }, {} };
    DeviceChainEntry eq { 2, { sweepKnob (10, "2") }, {} };
    const auto first = capture ({ sweepKnob (10, "3"), sweepKnob (10, "4") });
    const auto second = capture ({ sweepKnob (10, "9") });

    const auto noCapture = defaultsOf ({ impulse, eq });
    EXPECT_EQ (noCapture.knob, params::ControlDefaults {}.knob);
    EXPECT_EQ (noCapture.selector, params::ControlDefaults {}.selector);

    const auto read = defaultsOf ({ impulse, first, second });
    EXPECT_FLOAT_EQ (read.knob[0], 0.3f);
    EXPECT_FLOAT_EQ (read.knob[1], 0.4f);
    EXPECT_FLOAT_EQ (read.knob[2], 0.5f); // no third knob: stays at rest

    // Text i over a sweep of 10 puts i/10 in slot i - 1, so the six slots all differ; the seventh
    // knob has no slot.
    std::vector<DeviceToneKnob> seven;
    for (int i = 1; i <= 7; ++i)
        seven.push_back (sweepKnob (10, std::to_string (i)));
    const auto many = defaultsOf ({ capture (seven) });
    for (size_t i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ (many.knob[i], 0.1f * float (i + 1));
}

TEST (DeviceControlDefaults, SelectorsTakeTheRestingLabelsOfTheFirstTwoSelectableControls)
{
    // The order matters: skipped controls must not use up a selector. If gain took one, the
    // channel would move to selector 1 and show its index 0 there instead of the boost's 1.
    const std::vector<DeviceControl> controls {
        { Role::gain, { "1", "2", "3" } },            // gain never takes a selector
        { Role::generic, { "alone" } },               // one value: not selectable
        { Role::channel, { "Clean", "Crunch", "Lead" } }, // rests at its first value
        { Role::boost, { "On", "OFF" } },             // rests at its off value, any case
        { Role::topology, { "A", "B" } },             // a third selectable control: ignored
    };
    const auto read = defaultsOf ({ capture ({}, controls) });
    EXPECT_EQ (read.selector[0], 0);
    EXPECT_EQ (read.selector[1], 1);

    // The resting label is picked first and then looked up by its text, the last equal value
    // winning, so A in the list A, B, A gives 2. For a boost the label is the first off text, so
    // Hi, off, no gives 1.
    const struct
    {
        const char* what;
        DeviceControl control;
        int selector;
    } cases[] = {
        { "boost, 'no'", { Role::boost, { "Yes", "No" } }, 1 },
        { "boost, '0'", { Role::boost, { "1", "0" } }, 1 },
        { "boost, 'False'", { Role::boost, { "True", "False" } }, 1 },
        { "boost, empty text", { Role::boost, { "Hot", "" } }, 1 },
        { "boost, first off value", { Role::boost, { "Hi", "off", "no" } }, 1 },
        { "boost, no off value", { Role::boost, { "Hi", "Lo" } }, 0 },
        { "generic, first value, last equal one wins", { Role::generic, { "A", "B", "A" } }, 2 },
        { "generic ignores off texts", { Role::generic, { "Hi", "off" } }, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (defaultsOf ({ capture ({}, { c.control }) }).selector[0], c.selector);
    }
}

//==============================================================================
// A pack whose captured model rests its first knob at knob/10 and its first selector at
// sel (the resting label "x" repeated there: the last equal value wins).
DevicePack pack (const char* first, const char* second, const char* id, int knob = 5, int sel = 0)
{
    std::vector<DeviceControl> controls { { Role::channel, { "x", "y", "z" } } };
    // sel must be 0 to 2. With 2 the values become x, y, x and the label x resolves to index 2;
    // with 0 the list is unchanged.
    controls[0].values[(size_t) sel] = "x";
    auto entry = capture ({ sweepKnob (10, std::to_string (knob)) }, controls);
    return { first, second, id, { entry } };
}

// No pack here uses knob 5, because 5/10 equals the resting 0.5 and could not be told from a knob
// that was not read.
std::vector<DevicePack> fivePacks()
{
    return { pack ("Alpha", "", "id-a", 1), pack ("Bravo", "", "id-b", 2), pack ("Charlie", "", "id-c", 3),
             pack ("Delta", "", "id-d", 4), pack ("Echo", "", "id-e", 6, 2) };
}

// Values in the parameters' own units: a pack index, a knob position from 0 to 1 and a selector
// index.
struct Expected
{
    int device;
    float knob1;
    int sel1;
};

void expectDeviceDefaults (const params::LayoutDefaults& defaults, const std::vector<DevicePack>& packs, Expected e)
{
    LayoutHost host (rigLayout (defaults, packs));
    auto value = [&] (const char* id)
    {
        auto& p = host.parameter (id);
        // getDefaultValue() is normalised, so it is converted back before comparing: device 4 is
        // held as 4/127.
        return p.convertFrom0to1 (p.getDefaultValue());
    };
    EXPECT_FLOAT_EQ (value ("preamp_device"), (float) e.device);
    EXPECT_NEAR (value ("preamp_meas1"), e.knob1, 1.0e-6f);
    // The packs declare one knob and one selectable control, so the second of each must stay at
    // rest.
    EXPECT_FLOAT_EQ (value ("preamp_meas2"), 0.5f);
    EXPECT_FLOAT_EQ (value ("preamp_sel1"), (float) e.sel1);
    EXPECT_FLOAT_EQ (value ("preamp_sel2"), 0.0f);
}

TEST (DefaultDevice, EmptyLibraryGivesDeviceZeroAndRestingControls)
{
    params::LayoutDefaults defaults;
    defaults.preferredDeviceId = "id-a";
    defaults.bassProduct = true;
    expectDeviceDefaults (defaults, {}, { 0, 0.5f, 0 });
}

TEST (DefaultDevice, PreferredIdNamedPackAndFallbacks)
{
    auto named = fivePacks();
    named[1] = pack (soldano, "", "id-s", 8, 2);
    auto namedBySecondName = fivePacks();
    namedBySecondName[2] = pack ("", soldano, "id-s", 9);
    // Knobs 8 and 9 tell the two named packs apart: the expected 0.8 shows that the lower index
    // wins.
    auto twoNamed = fivePacks();
    twoNamed[1] = pack (soldano, "", "id-s1", 8);
    twoNamed[3] = pack (soldano, "", "id-s2", 9);

    // The device and its controls are settled separately. A matching id picks the device, else the
    // named pack does, else it is index 0. With id-e and a named pack the device is 4 but knob 1
    // is the named pack's 0.8; without a named pack it rests at 0.5, although Echo's own knob is
    // at 0.6. For a bass product knob 1 follows the chosen device instead, which gives that 0.6.
    const struct
    {
        const char* what;
        const char* preferredId;
        bool bass;
        std::vector<DevicePack> packs;
        Expected expected;
    } cases[] = {
        { "fifth pack's id, no named pack", "id-e", false, fivePacks(), { 4, 0.5f, 0 } },
        { "no id, no named pack", nullptr, false, fivePacks(), { 0, 0.5f, 0 } },
        { "unknown id, no named pack", "id-x", false, fivePacks(), { 0, 0.5f, 0 } },
        { "id compared byte for byte", "ID-E", false, fivePacks(), { 0, 0.5f, 0 } },
        { "no id: the named pack", nullptr, false, named, { 1, 0.8f, 2 } },
        { "unknown id: the named pack", "id-x", false, named, { 1, 0.8f, 2 } },
        { "id decides the device, named pack the controls", "id-e", false, named, { 4, 0.8f, 2 } },
        { "named by its second name", nullptr, false, namedBySecondName, { 2, 0.9f, 0 } },
        { "first of two named packs", nullptr, false, twoNamed, { 1, 0.8f, 0 } },
        { "bass: knobs of the chosen device, selectors of the named pack", "id-e", true, named, { 4, 0.6f, 2 } },
        { "bass without a named pack", "id-d", true, fivePacks(), { 3, 0.4f, 0 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        params::LayoutDefaults defaults;
        defaults.preferredDeviceId = c.preferredId;
        defaults.bassProduct = c.bass;
        expectDeviceDefaults (defaults, c.packs, c.expected);
    }
}

//==============================================================================
TEST (DefaultFor, ResetValuesIgnoreTheProductDefaults)
{
    params::LayoutDefaults defaults;
    defaults.reverbType = "Hall";
    defaults.reverbMix = 50.0f;
    defaults.delayMix = 25.0f;
    defaults.stereoMode = 2;
    defaults.reverbOn = false;
    LayoutHost host (rigLayout (defaults));

    // Expected values are normalised. Plate is index 3 of 0 to 5, so 0.6, where the product's Hall
    // would give 0.4; -50 within -80 to -10 is 30/70; index 29 of the 31 cabinet names is 29/30.
    // For preamp_device the passed index is used, and 500 is capped at the top of the range.
    const struct
    {
        const char* id;
        int deviceIndex;
        float normalised;
    } cases[] = {
        { "reverb_type", 0, 0.6f },
        { "reverb_mix", 0, 0.3f },
        { "delay_mix", 0, 0.0f },
        { "stereo_mode", 0, 0.0f },
        { "preamp_device", 12, 12.0f / 127.0f },
        { "preamp_device", 500, 1.0f },
        { "gate_threshold", 0, 30.0f / 70.0f },
        { "reverb_on", 0, 0.0f }, // its own (product) default
        { "cab_ir", 0, 29.0f / 30.0f },
        { "comp_character", 0, 0.5f },
        { "out_boost", 0, 0.5f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        EXPECT_NEAR (params::defaultFor (host.parameter (c.id), c.deviceIndex), c.normalised, 1.0e-6f);
    }
}
} // namespace
