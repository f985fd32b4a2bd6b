// What the channel rig answers about a channel: knob and switch ids from its device,
// channel defaults, selector settings, and the product state it leaves alone.
#include "AmpFixture.h"
#include "products/MossdenProduct.h"
#include "products/WherryProducts.h"

namespace
{
using namespace amps_test;
using tonewell::channels::Rig;

// The level goes into the first position and the list into the second. With an empty list and a
// level of 0.0 no positions are added at all, so a section with positions always holds exactly two
// here. For example, a list of { 1.0 } with level 0.0 gives an empty first position and a second
// one holding 1.0.
vardo::rigplayer::Section entry (const char* name, int sweep, std::vector<double> firstList, double firstLevel, bool secondList)
{
    vardo::rigplayer::Section section;
    section.name = name;
    section.sweep = sweep;
    if (! firstList.empty() || firstLevel != 0.0)
    {
        vardo::rigplayer::Section::Position first;
        first.levelDb = firstLevel;
        vardo::rigplayer::Section::Position second;
        second.db = firstList;
        section.positions = { first, second };
    }
    // One default band is enough to make the second list count as present; its contents play no
    // part.
    if (secondList)
        section.bands.push_back ({});
    return section;
}

TEST (ChannelRig, BassEntriesSortIntoSpecialKnobsAndSwitches)
{
    const std::vector<vardo::rigplayer::Section> entries {
        entry ("Shape", 0, {}, 0.5, false),   // positions, no second list, level above 0
        entry ("Drive", 10, {}, 0.0, false),  // swept
        entry ("Blend", 10, {}, 0.0, false),  // swept
        entry ("Bright", 0, { 1.0 }, 0.0, true), // a later position holds data
        entry ("Plain", 0, {}, 0.0, false),   // nothing: ignored
    };
    // The map holds indexes into the entries, not names: Shape is 0, Drive and Blend are 1 and 2,
    // Bright is 3, and index 4 turns up nowhere.
    const auto map = Rig::bassKnobMap (entries);
    EXPECT_EQ (map.special, 0);
    EXPECT_EQ (map.knobs, (std::vector<int> { 1, 2 }));
    EXPECT_EQ (map.switches, (std::vector<int> { 3 }));
}

// Puts a processor over packs on disk. The packs are written before the processor is made, and
// channel 0's own pack comes after the general ones because it uses a capture name from the same
// table.
struct RigHost : ::testing::Test
{
    void SetUp() override
    {
        const auto& table = tonewell::mossden::channels();
        writePacksFor ("MossdenAmp", table);
        // Channel 0 plays a device with eight tone entries, a gain control, a one-label
        // control and three selectors.
        juce::StringArray sections;
        for (const char* name : { "Gain", "Bass", "MID", "Treble", "Presence", "Master", "Extra", "More" })
            sections.add (sweptSection (name, 3));
        writePack ("MossdenAmp", table.entries[0].capture, sections.joinIntoString (","),
                   R"({"name":"Drive","role":"gain","values":["1","2","3"]},{"name":"Solo","values":["x"]},)"
                   R"({"name":"Bright","values":["no","yes"]},{"name":"Voice","values":["A","B","C"]},{"name":"Third","values":["p","q"]})");
        processor = makeProcessor (tonewell::mossden::product());
    }

    // The reference points into the processor's engine, so it is valid only while the fixture's
    // processor lives.
    Rig& rig() { return engineOf (*processor).rig; }

    std::unique_ptr<tonewell::AmpProcessor> processor;
};

TEST_F (RigHost, AGuitarChannelOffersAtMostSixKnobs)
{
    // The device has eight tone entries; the list stops after six, so Extra and More get neither a
    // caption nor an id.
    const auto captions = rig().knobsOf (0);
    EXPECT_EQ (captions, juce::StringArray ({ "Gain", "Bass", "MID", "Treble", "Presence", "Master" }));
    // Knob index n answers preamp_meas(n + 1). An index outside the device's knobs gives an empty
    // id instead of being clamped to the nearest knob.
    EXPECT_EQ (rig().knobParameterId (0, 0), "preamp_meas1");
    EXPECT_EQ (rig().knobParameterId (0, 5), "preamp_meas6");
    EXPECT_EQ (rig().knobParameterId (0, 6), "");
    EXPECT_EQ (rig().knobParameterId (0, -1), "");
    EXPECT_EQ (rig().knobParameterId (1, 3), ""); // channel 1's device has three knobs
    EXPECT_EQ (rig().switchParameterId (0, 0), "");
    EXPECT_EQ (rig().knobIds, juce::StringArray ({ "preamp_meas1", "preamp_meas2", "preamp_meas3", "preamp_meas4", "preamp_meas5", "preamp_meas6" }));

    // The answer is a place in the caption list above, found without regard to case, or -1 when
    // the channel's device has no such caption.
    EXPECT_EQ (rig().toneCaption (0, 0), 1);
    EXPECT_EQ (rig().toneCaption (0, 1), 2); // "MID" in capitals
    EXPECT_EQ (rig().toneCaption (0, 2), 3);
    EXPECT_EQ (rig().toneCaption (1, 1), -1);
}

TEST_F (RigHost, OwnedIdsComeInTheirFixedOrder)
{
    const auto& owned = rig().ownedIds;
    ASSERT_GE (owned.size(), 2);
    EXPECT_EQ (owned[0], "preamp_gain");
    EXPECT_EQ (owned[1], "preamp_boost");
    EXPECT_EQ (owned[2], "preamp_meas1");
    EXPECT_LT (owned.indexOf ("preamp_meas6"), owned.indexOf ("preamp_sel1"));
    EXPECT_LT (owned.indexOf ("preamp_sel2"), owned.indexOf ("cab_hpf_on"));
    EXPECT_LT (owned.indexOf ("reverb_type"), owned.indexOf ("delay_div"));
    // indexOf finds the first match, so an id held at both 3 and 9 would answer 3 when i is 9 and
    // fail: the loop proves that no id is listed twice.
    for (int i = 0; i < owned.size(); ++i)
        EXPECT_EQ (owned.indexOf (owned[i]), i) << owned[i];
}

TEST_F (RigHost, SelectorSettingsSkipGainAndOneLabelControls)
{
    // Drive has the gain role and Solo has a single label, so both drop out. Third would qualify,
    // but the list ends at two settings.
    const auto settings = rig().settingsOf (0);
    ASSERT_EQ (settings.size(), 2u);
    // The index counts the selectors that were kept, not the device's controls: Bright is the
    // third control yet has index 0.
    EXPECT_EQ (settings[0].index, 0);
    EXPECT_EQ (settings[0].name, "Bright");
    EXPECT_EQ (settings[0].selected, 0); // "no" is the off label
    EXPECT_FALSE (settings[0].channelSets);
    EXPECT_EQ (settings[1].index, 1);
    EXPECT_EQ (settings[1].name, "Voice");
    EXPECT_EQ (settings[1].selected, 0);
}

TEST_F (RigHost, ChannelDefaultsComeFromTheTableTheDeviceAndTheLayout)
{
    // Expected values are in the parameter's own units, and for a choice such as reverb_type they
    // are the index of the choice. An unknown id answers 0, and channels -1 and 9 read as 0 and 3.
    const struct
    {
        int channel;
        const char* id;
        float expected;
    } cases[] = {
        { 0, "reverb_type", 3.0f },  // "Plate"
        { 0, "reverb_mix", 20.0f },
        { 1, "reverb_mix", 15.0f },
        { 3, "delay_mix", 0.0f },
        { 0, "delay_mix", 15.0f },
        { 0, "preamp_meas1", 0.3f }, // the device entry's default position
        { 1, "preamp_meas1", 0.6f },
        { 0, "preamp_sel2", 0.0f },
        { 0, "preamp_gain", 5.0f },  // the parameter's own default
        { 0, "no_such_parameter", 0.0f },
        { -1, "delay_mix", 15.0f },  // clamped
        { 9, "reverb_mix", 10.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (channelDefault (rig(), c.channel, c.id), c.expected, 1.0e-5f) << c.channel << " " << c.id;
}

TEST_F (RigHost, AnUnknownReverbTypeDefaultsToTheFirstChoice)
{
    // This is a copy, so changing it leaves the shared product table as the other tests expect it.
    // It is declared before the rig built on it and therefore outlives that rig.
    tonewell::channels::Channels table = tonewell::mossden::channels();
    table.id = "oddreverb";
    table.entries[0].reverbType = "Cathedral";
    tonewell::channels::Rig odd (*processor, table);
    EXPECT_FLOAT_EQ (channelDefault (odd, 0, "reverb_type"), 0.0f);
}

TEST_F (RigHost, ReadingAndUnchangedWritesCreateNoProductState)
{
    // A ValueTree is a handle to shared data, so removing the child here removes it from the
    // processor's own state.
    auto state = processor->getParameterTree().state;
    state.removeChild (state.getChildWithName ("mossden"), nullptr);

    EXPECT_EQ (rig().channelIndex(), 0);
    EXPECT_FALSE (tonewell::channels::storedSwitch (*processor, "mossden", 1));
    // The switch already reads false and the preset is already void, so neither write changes a
    // value and neither may create the child.
    rig().setSwitch (1, false);
    rig().setStateValue ("preset", juce::var());
    EXPECT_FALSE (productStateOf (*processor, "mossden").isValid());

    rig().setSwitch (1, true);
    EXPECT_TRUE (productStateOf (*processor, "mossden").isValid());
    EXPECT_TRUE (tonewell::channels::storedSwitch (*processor, "mossden", 1));
}

TEST_F (RigHost, TheActiveChannelIsReadClamped)
{
    auto state = productStateOf (*processor, "mossden");
    for (const auto& [stored, expected] : { std::pair { 7, 3 }, std::pair { -4, 0 }, std::pair { 2, 2 } })
    {
        // Writing the property directly lets out-of-range numbers reach the reader. With four
        // channels, 7 reads as 3 and -4 as 0.
        state.setProperty ("active", stored, nullptr);
        EXPECT_EQ (rig().channelIndex(), expected) << stored;
    }
}

TEST (ChannelRigPairs, TheOddTwinPutsItsBoostControlOn)
{
    const auto& table = tonewell::brasslark::channels();
    writePacksFor ("BrassLarkAmp", table);
    auto processor = makeProcessor (tonewell::brasslark::product());
    auto& rig = engineOf (*processor).rig;

    // Channels 2 and 3 name the same capture, so both lists come from one device and differ only
    // in what the channel itself sets.
    const auto even = rig.settingsOf (2);
    const auto odd = rig.settingsOf (3);
    ASSERT_FALSE (odd.empty());
    EXPECT_TRUE (odd[0].channelSets);
    EXPECT_EQ (odd[0].selected, 1);
    EXPECT_EQ (even[0].selected, 0);
    EXPECT_FLOAT_EQ (channelDefault (rig, 3, "delay_mix"), channelDefault (rig, 2, "delay_mix"));
    // The selector's default agrees with the selected label above: index 1, the boost switched on
    // by the odd twin.
    EXPECT_FLOAT_EQ (channelDefault (rig, 3, "preamp_sel1"), 1.0f);
}
} // namespace
