// The device block's selector and tone-switch rules: boost and lever selectors, tooltips and
// the value mapping between parameters and switch positions.
#include "panels/DeviceControls.h"

#include "editor/ToggleSwitch.h"
#include "panels/ChannelLever.h"
#include "panels/LatchKey.h"
#include "panels/VSwitch.h"

#include "../editor/TreeHost.h"

#include <gtest/gtest.h>

namespace tonewell::devicecontrols
{
namespace
{
// Three spaces, a middle dot as UTF-8 bytes, three spaces. The expected tooltips below are joined
// with it, so spacing and sign are checked exactly.
const juce::String dot (juce::CharPointer_UTF8 ("   \xc2\xb7   "));

// Lets a row of the case table build its array in place. Empty braces give an empty array, which
// is the "no selectors" case.
juce::Array<Selector> selectors (std::initializer_list<Selector> list)
{
    juce::Array<Selector> a;
    for (const auto& s : list)
        a.add (s);
    return a;
}

TEST (DeviceControls, TheBoostKeyAndTheLeverEachTakeTheirSelector)
{
    // The spaces around the name are deliberate: the selector still has to be found as the boost.
    const Selector boost { " Boost ", { "OFF", "ON" } };
    const Selector voice { "Voice", { "I", "II", "III" } };
    const Selector wide { "Mode", { "A", "B", "C", "D", "E" } };
    struct Case
    {
        juce::Array<Selector> list;
        bool channels;
        int boostIndex, leverIndex;
        const char* what;
    };
    // The boost counts only in a list of one or two. In { voice, voice, boost } it sits at index
    // 2, so the boost result is -1 and the lever takes index 0.
    const Case cases[] = {
        { selectors ({ boost, voice }), false, 0, 1, "boost first, the second on the lever" },
        { selectors ({ voice, boost }), false, 1, 0, "boost second, the first on the lever" },
        { selectors ({ voice, boost }), true, 1, -1, "a device with channels keeps the lever for them" },
        { selectors ({ wide, voice }), false, -1, 1, "five choices do not fit the lever" },
        { selectors ({ boost }), false, 0, -1, "the boost selector never goes on the lever" },
        { selectors ({ voice, voice, boost }), false, -1, 0, "only a second of two selectors can be the boost" },
        { selectors ({}), false, -1, -1, "no selectors" },
    };
    for (const auto& c : cases)
    {
        // The found index feeds the lever lookup, as the lever has to skip the boost selector. A
        // wrong boost index can therefore fail both checks.
        const int b = boostSelectorIndex (c.list);
        EXPECT_EQ (b, c.boostIndex) << c.what;
        EXPECT_EQ (leverSelectorIndex (c.list, b, c.channels), c.leverIndex) << c.what;
    }
}

TEST (DeviceControls, SelectorTooltipsAndOnOffMarks)
{
    EXPECT_EQ (selectorTooltip ({ "Voice", { "I", "II" } }), "Voice:   I" + dot + "II");
    EXPECT_TRUE (isOnOff ({ "OFF", "ON" }));
    // The match is exact in letter case and in order, so "Off"/"On" and a reversed pair are
    // ordinary choices.
    EXPECT_FALSE (isOnOff ({ "Off", "On" }));
    EXPECT_FALSE (isOnOff ({ "ON", "OFF" }));
    // The plain value is rounded, then held within the choices. With three choices 2.4 gives 2,
    // 7.0 is cut to 2 and -1.0 is raised to 0.
    EXPECT_EQ (selectorPosition (2.4f, 3), 2);
    EXPECT_EQ (selectorPosition (7.0f, 3), 2);
    EXPECT_EQ (selectorPosition (-1.0f, 3), 0);
}

vardo::rigplayer::Section::Position position (const char* label, std::vector<vardo::rigplayer::Band> bands)
{
    vardo::rigplayer::Section::Position p;
    p.label = label;
    p.bands = std::move (bands);
    return p;
}

vardo::rigplayer::Band band (vardo::rigplayer::BandType type, double hz, double gainDb)
{
    vardo::rigplayer::Band b;
    b.type = type;
    b.hz = hz;
    b.gainDb = gainDb;
    return b;
}

TEST (DeviceControls, ToneSwitchTooltipsSayWhatEachPositionDoesToTheTone)
{
    using vardo::rigplayer::BandType;
    vardo::rigplayer::Section section;
    section.name = "Shape";
    // DEEP has two low shelves that raise, yet "more lows" appears once, and its 0.3 dB bell adds
    // no words. CUT shows the bells by frequency: 200 Hz reads as low mids, 800 Hz as mids and
    // 3000 Hz as highs.
    section.positions = { position ("FLAT", {}),
                          position ("DEEP", { band (BandType::LowShelf, 100.0, 3.0), band (BandType::HighShelf, 6000.0, -2.0),
                                              band (BandType::LowShelf, 80.0, 1.0), band (BandType::Bell, 400.0, 0.3) }),
                          position ("CUT", { band (BandType::Bell, 200.0, -4.0), band (BandType::Bell, 800.0, -4.0), band (BandType::Bell, 3000.0, 2.0) }) };
    EXPECT_TRUE (isToneSwitch (section));
    EXPECT_EQ (toneSwitchTooltip (section), "Shape:   FLAT  flat" + dot + "DEEP  more lows, less highs" + dot + "CUT  less low mids, less mids, more highs");
    EXPECT_EQ (toneSwitchLabels (section), (juce::StringArray { "FLAT", "DEEP", "CUT" }));

    // The positions stay as they were, so the sweep alone makes the answer false. It goes back to
    // 0 below so that the last check depends on the empty bands alone.
    section.sweep = 11;
    EXPECT_FALSE (isToneSwitch (section)) << "a swept control is a knob";
    section.sweep = 0;
    section.positions = { position ("A", {}), position ("B", {}) };
    EXPECT_FALSE (isToneSwitch (section)) << "positions that change no tone";
}

TEST (DeviceControls, ToneSwitchPositionsMapEvenlyOntoTheParameterRange)
{
    // Position p of n maps to p / (n - 1), so 1 of 3 is 1 / 2 = 0.5. A single position would
    // divide by zero and has to give 0 instead.
    EXPECT_EQ (toneSwitchValue (1, 3), 0.5f);
    EXPECT_EQ (toneSwitchValue (2, 3), 1.0f);
    EXPECT_EQ (toneSwitchValue (0, 1), 0.0f);
    EXPECT_EQ (toneSwitchPosition (0.5f, 3), 1);
    // The way back rounds to the nearest position: 0.74 * 2 = 1.48 gives 1, while 0.76 * 2 = 1.52
    // gives 2.
    EXPECT_EQ (toneSwitchPosition (0.74f, 3), 1);
    EXPECT_EQ (toneSwitchPosition (0.76f, 3), 2);
    EXPECT_EQ (toneSwitchPosition (1.0f, 1), 0);
    // A position must survive the trip to a value and back. With four positions the step is 1/3,
    // which a float cannot hold exactly, so truncating instead of rounding could land one too low.
    for (int n : { 2, 3, 4 })
        for (int p = 0; p < n; ++p)
            EXPECT_EQ (toneSwitchPosition (toneSwitchValue (p, n), n), p);
}

TEST (DeviceControls, WidgetSetUpsGiveTheCompactToggleAndTheHorizontalSelector)
{
    ToggleSwitch t;
    // Starts away from 0 so that the check below proves the set-up resets the index.
    t.index = 1;
    setUpCompactToggle (t, "Mid Shift", { "LO", "HI" }, "tip");
    EXPECT_TRUE (t.compact && t.titleBeside);
    EXPECT_EQ (t.index, 0);
    EXPECT_EQ (t.abbreviatedTitle(), "M-Shift");
    EXPECT_EQ (t.getTooltip(), "tip");
    VSwitch v;
    setUpSelectorSwitch (v, { "A", "B" }, "tip");
    EXPECT_TRUE (v.horizontal);
    EXPECT_FALSE (v.labelsBelow);
    EXPECT_EQ (v.labels.size(), 2);
}
// Parameters shaped like the device block's: selectors are whole choice numbers 0 to 15, the
// tone sections 0 to 1, the boost an on/off switch.
juce::AudioProcessorValueTreeState::ParameterLayout deviceLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterInt> ("preamp_sel1", "Select 1", 0, 15, 0));
    layout.add (std::make_unique<juce::AudioParameterFloat> ("preamp_meas1", "1", juce::NormalisableRange<float> (0.0f, 1.0f, 0.001f), 0.0f));
    layout.add (std::make_unique<juce::AudioParameterBool> ("preamp_boost", "Boost", false));
    return layout;
}

// getValue() is normalised to 0 to 1, so this converts it back to the parameter's own range.
// Choice 2 of the 0 to 15 selector is stored as 2/15 and comes back as 2.
float plain (juce::RangedAudioParameter& p) { return p.convertFrom0to1 (p.getValue()); }

TEST (DeviceControlBindings, ASelectorShowsItsChoiceInBothWidgetsAndSendsUserChangesAsGestures)
{
    test::TreeHost host (deviceLayout());
    auto& sel = host["preamp_sel1"];
    // Set before binding, so the widgets can show 2 only if the binding pushes the current value
    // at once.
    sel.setValueNotifyingHost (sel.convertTo0to1 (2.0f));
    VSwitch segments;
    ToggleSwitch toggle;
    setUpSelectorSwitch (segments, { "A", "B", "C" }, {});
    setUpCompactToggle (toggle, "Voice", { "A", "B" }, {});
    int shown = 0;
    int echoes = 0;
    segments.onChange = [&] (int) { ++echoes; };
    // Declared after the widgets it points to, so it is destroyed before them. The selector has
    // three choices but the toggle only two positions, hence the different indices expected for
    // the same value.
    auto attachment = bindSelector (sel, &segments, &toggle, 3, [&] { ++shown; });
    EXPECT_EQ (segments.index, 2) << "the value shows at once";
    EXPECT_EQ (toggle.index, 1) << "clamped to the toggle's own positions";
    EXPECT_EQ (shown, 1);

    test::GestureCount gestures (sel);
    segments.setBounds (0, 0, 90, 20);
    // The click is at the far left of a 90 pixel switch with three labels, so it has to pick
    // choice 0. The gesture counter was made after the first value was set and sees just this
    // change.
    segments.mouseDown (test::mouseAt (segments, { 5.0f, 5.0f }));
    EXPECT_EQ (plain (sel), 0.0f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_EQ (echoes, 0) << "the binding replaced the old handler";

    // 9 is valid for the parameter, whose range ends at 15, but the device has three choices, so
    // the switch stops at index 2.
    sel.setValueNotifyingHost (sel.convertTo0to1 (9.0f));
    EXPECT_EQ (segments.index, 2) << "a value past the choices shows the last";
    EXPECT_EQ (gestures.begins, 1) << "values from the parameter send nothing back";
}

TEST (DeviceControlBindings, ALeverSelectorAsksForSelectorRowsAndFollowsTheParameter)
{
    test::TreeHost host (deviceLayout());
    auto& sel = host["preamp_sel1"];
    ChannelLever lever (3);
    lever.setBounds (0, 0, 120, 90);
    auto attachment = bindLeverSelector (sel, lever, { "LO", "MID", "HI" });
    EXPECT_EQ (lever.selected, 0);
    EXPECT_EQ (lever.names.size(), 3);
    // The click lands on the row of the third choice. The lever's own selection is checked after
    // the parameter, because it follows the parameter's notification.
    lever.mouseDown (test::mouseAt (lever, { 80.0f, 75.0f }));
    EXPECT_EQ (plain (sel), 2.0f);
    EXPECT_EQ (lever.selected, 2) << "the parameter's answer moves the lever's selection";
    sel.setValueNotifyingHost (sel.convertTo0to1 (1.0f));
    EXPECT_EQ (lever.selected, 1);
}

TEST (DeviceControlBindings, AToneSwitchSpreadsItsPositionsOverTheSection)
{
    test::TreeHost host (deviceLayout());
    auto& meas = host["preamp_meas1"];
    ToggleSwitch toggle;
    setUpCompactToggle (toggle, "Shape", { "FLAT", "DEEP", "CUT" }, {});
    toggle.setBounds (0, 0, 180, 24);
    auto attachment = bindToneSwitch (meas, toggle);
    // Calls the handler the binding installed, as a user's pick would. Position 2 of 3 is 2 / 2 =
    // 1.0 on the parameter.
    toggle.onChange (2);
    EXPECT_FLOAT_EQ (plain (meas), 1.0f);
    meas.setValueNotifyingHost (0.5f);
    EXPECT_EQ (toggle.index, 1);
    // 0.2 * 2 = 0.4 rounds down to the first position.
    meas.setValueNotifyingHost (0.2f);
    EXPECT_EQ (toggle.index, 0);
}

TEST (DeviceControlBindings, TheBoostLampFollowsTheBoostSwitchOrABoostSelector)
{
    test::TreeHost host (deviceLayout());
    LatchKey key ("BOOST");
    auto& boost = host["preamp_boost"];
    boost.setValueNotifyingHost (1.0f);
    auto attachment = bindBoostKey (boost, key, false);
    EXPECT_TRUE (key.latched);
    boost.setValueNotifyingHost (0.0f);
    EXPECT_FALSE (key.latched);

    auto& sel = host["preamp_sel1"];
    // The same key now also follows a selector. The last argument marks the parameter as a
    // selector, and its value 0 means the first choice, so the lamp stays dark.
    auto selectorAttachment = bindBoostKey (sel, key, true);
    EXPECT_FALSE (key.latched);
    sel.setValueNotifyingHost (sel.convertTo0to1 (2.0f));
    EXPECT_TRUE (key.latched) << "any choice past the first is a boost";
}
} // namespace
} // namespace tonewell::devicecontrols
