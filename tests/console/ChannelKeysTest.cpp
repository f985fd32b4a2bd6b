// Which keys a channel's switches get: toggles, choice runs with a group legend, the
// boost left to the product, switches that do not fit, and the product's own keys.
#include "AmpFixture.h"
#include "console/ChannelLayout.h"
#include "console/SwitchWords.h"
#include "products/MossdenProduct.h"
#include "products/WherryProducts.h"

namespace
{
using tonewell::face::ChannelLayout;
using tonewell::face::KeyControl;
using Setting = tonewell::channels::Rig::SelectorSetting;

// Builds a rig setting by hand. The boost flag lands in channelSets, which marks a switch that the
// channel itself sets and that therefore gets no key.
Setting setting (int index, const char* name, juce::StringArray labels, bool boost = false)
{
    Setting s;
    s.index = index;
    s.name = name;
    s.labels = labels;
    s.channelSets = boost;
    return s;
}

// The product's claims on the eight key slots: which ones it owns, and the caption for each. Slots
// left unclaimed stay false with an empty caption.
struct Slots
{
    bool owned[8] {};
    juce::String captions[8];

    // Returns the object itself, so several claims can be chained within a table row.
    Slots& own (int slot, const char* caption)
    {
        owned[slot] = true;
        captions[slot] = caption;
        return *this;
    }
};

// One key as the test reads it: slot, switch, on and off choice, caption, group.
std::string describe (const KeyControl& k)
{
    return juce::String::formatted ("%d %d %d %d ", k.slot, k.switchIndex, k.onChoice, k.offChoice).toStdString()
         + (k.caption + "|" + k.group).toStdString();
}

// Keeps the order of the keys, so comparing the lists also checks that the product's own keys come
// last.
std::vector<std::string> describe (const std::vector<KeyControl>& keys)
{
    std::vector<std::string> out;
    for (const auto& k : keys)
        out.push_back (describe (k));
    return out;
}

struct KeyCase
{
    const char* what;
    std::vector<Setting> switches;
    Slots slots;
    std::vector<std::string> expected;
};

// Switches fill free slots from 2 to 7 in order. One with two labels, exactly one of them an off
// word, becomes a single toggle; otherwise each label gets a key. A switch that does not fit whole
// is left out and uses up nothing: with 6 and 7 owned, slots 2 to 5 cannot hold five labels, so
// the later Fat toggle still gets slot 2.
TEST (ChannelKeys, SwitchesBecomeKeysOnTheFreeSlots)
{
    const std::vector<KeyCase> cases {
        { "on/off toggle lit at the on label", { setting (0, "Bright", { "on", "off" }) }, {}, { "2 0 0 1 BRIGHT|" } },
        { "off/on toggle lit at index 1", { setting (0, "Bright", { " Off ", "On" }) }, {}, { "2 0 1 0 BRIGHT|" } },
        { "number labels share one group legend",
          { setting (0, "Gain", { "1", "2", "3" }) },
          {},
          { "2 0 0 -1 1|GAIN", "3 0 1 -1 2|GAIN", "4 0 2 -1 3|GAIN" } },
        { "word labels name themselves, a number names its switch",
          { setting (0, "Voice", { "Clean", "Drive", "5" }) },
          {},
          { "2 0 0 -1 CLEAN|", "3 0 1 -1 DRIVE|", "4 0 2 -1 VOICE 5|" } },
        { "two off words are a choice, not a toggle",
          { setting (0, "Mode", { "off", "no" }) },
          {},
          { "2 0 0 -1 MODE OFF|", "3 0 1 -1 NO|" } },
        { "neither label an off word: a choice too",
          { setting (1, "Voice", { "A", "B" }) },
          {},
          { "2 1 0 -1 A|", "3 1 1 -1 B|" } },
        { "the boost switch gets no key",
          { setting (0, "Boost", { "off", "on" }, true), setting (1, "Bright", { "off", "on" }) },
          {},
          { "2 1 1 0 BRIGHT|" } },
        { "five labels do not fit four free slots; a later toggle still does",
          { setting (0, "Amp", { "1", "2", "3", "4", "5" }), setting (1, "Fat", { "no", "yes" }) },
          Slots().own (6, "SEARCHLIGHT LEFT").own (7, "SEARCHLIGHT RIGHT"),
          { "2 1 1 0 FAT|", "6 -1 -1 -1 SEARCHLIGHT LEFT|", "7 -1 -1 -1 SEARCHLIGHT RIGHT|" } },
        { "owned slots are skipped and their keys come last",
          { setting (0, "Gain", { "1", "2", "3" }) },
          Slots().own (3, "SEARCHLIGHT LEFT"),
          { "2 0 0 -1 1|GAIN", "4 0 1 -1 2|GAIN", "5 0 2 -1 3|GAIN", "3 -1 -1 -1 SEARCHLIGHT LEFT|" } },
        { "six labels fill every free slot",
          { setting (0, "Step", { "1", "2", "3", "4", "5", "6" }), setting (1, "Fat", { "off", "on" }) },
          {},
          { "2 0 0 -1 1|STEP", "3 0 1 -1 2|STEP", "4 0 2 -1 3|STEP", "5 0 3 -1 4|STEP", "6 0 4 -1 5|STEP", "7 0 5 -1 6|STEP" } },
    };

    for (const auto& c : cases)
    {
        // Puts the case's description into any failure message, since all the cases share the same
        // check.
        SCOPED_TRACE (c.what);
        const auto keys = ChannelLayout::controlsFor (c.switches, c.slots.owned, c.slots.captions);
        EXPECT_EQ (describe (keys), c.expected);
    }
}

TEST (ChannelKeys, SwitchWords)
{
    // The whole word has to match after trimming, in any letter case: " OFF " counts, "nope" and
    // "0.0" do not.
    for (const char* off : { "off", " OFF ", "0", "false", "No" })
        EXPECT_TRUE (tonewell::face::isOffWord (off)) << off;
    for (const char* other : { "on", "1", "", "nope", "0.0" })
        EXPECT_FALSE (tonewell::face::isOffWord (other)) << other;

    // Labels of this kind need the switch's name beside them or a group legend. A sign and a
    // decimal point are allowed, but a unit as in "3dB" makes it an ordinary word.
    for (const char* word : { "on", "OFF", " 12 ", "-3", "+1.5" })
        EXPECT_TRUE (tonewell::face::isStateOrNumberWord (word)) << word;
    for (const char* other : { "", "  ", "Clean", "3dB", "yes" })
        EXPECT_FALSE (tonewell::face::isStateOrNumberWord (other)) << other;
}

// A dashboard amp whose devices have a boost switch, a three-way gain switch and a third
// switch that is not listed.
struct DashboardChannel : ::testing::Test
{
    void SetUp() override
    {
        const auto& table = tonewell::brasslark::channels();
        product = tonewell::productName (tonewell::brasslark::product());
        // All packs are written first, then the first channel's pack is written again with the
        // knobs and switches these tests need. In the opposite order the general pack would
        // replace the special one.
        amps_test::writePacksFor (product, table);
        amps_test::writePack (product, table.entries[0].capture,
                              amps_test::sweptSection ("Gain", 5) + "," + amps_test::sweptSection ("Bass", 5),
                              R"({"name":"Boost","role":"boost","values":["off","on"]},)"
                              R"({"name":"Gain","values":["1","2","3"]},{"name":"Bright","values":["off","on"]})");
        processor = amps_test::makeProcessor (tonewell::brasslark::product());
    }

    tonewell::channels::Rig& rig() { return amps_test::engineOf (*processor).rig; }

    juce::String product;
    std::unique_ptr<tonewell::AmpProcessor> processor;
};

TEST_F (DashboardChannel, TheDevicesSwitchesAndTheReservedKeysShareTheRow)
{
    Slots slots;
    // Owning 6 and 7 leaves slots 2 to 5, enough for the three gain keys.
    slots.own (6, "SEARCHLIGHT LEFT").own (7, "SEARCHLIGHT RIGHT");
    const auto keys = ChannelLayout::controlsFor (rig(), 0, slots.owned, slots.captions);

    // Boost is the product's key; Bright is the device's third switch and not listed.
    ASSERT_EQ (keys.size(), 5u);
    // keyCaption joins group and caption, so a key that shows just "1" under a shared legend reads
    // "GAIN 1" in full.
    EXPECT_EQ (ChannelLayout::keyCaption (keys[0]), "GAIN 1");
    EXPECT_EQ (ChannelLayout::keyCaption (keys[2]), "GAIN 3");
    EXPECT_EQ (keys[0].switchIndex, 1); // the boost holds position 0
    EXPECT_EQ (keys[3].caption, "SEARCHLIGHT LEFT");
    EXPECT_EQ (keys[4].caption, "SEARCHLIGHT RIGHT");
    EXPECT_EQ (keys[4].slot, 7);
}

TEST_F (DashboardChannel, AKeyIsLitWhileTheSelectorStandsAtItsChoice)
{
    // With no slot owned, the three gain keys are the whole list.
    const bool owned[8] {};
    const juce::String captions[8];
    const auto keys = ChannelLayout::controlsFor (rig(), 0, owned, captions);
    ASSERT_EQ (keys.size(), 3u);

    // The gain switch is the device's second selector.
    amps_test::set (*processor, "preamp_sel2", 2.0f);
    // The parameter number is the switch index plus one: index 1 reads preamp_sel2. At 2 the third
    // key is lit and the first is dark; at 0 the first is lit.
    EXPECT_FALSE (ChannelLayout::isLit (*processor, keys[0]));
    EXPECT_TRUE (ChannelLayout::isLit (*processor, keys[2]));
    amps_test::set (*processor, "preamp_sel2", 0.0f);
    EXPECT_TRUE (ChannelLayout::isLit (*processor, keys[0]));

    KeyControl toggle; // an on/off toggle whose "on" label comes second
    toggle.switchIndex = 0;
    toggle.onChoice = 1;
    // Switch index 0 reads preamp_sel1. The key is lit at choice 1 because that is its onChoice,
    // not because the value is nonzero.
    amps_test::set (*processor, "preamp_sel1", 1.0f);
    EXPECT_TRUE (ChannelLayout::isLit (*processor, toggle));
    amps_test::set (*processor, "preamp_sel1", 0.0f);
    EXPECT_FALSE (ChannelLayout::isLit (*processor, toggle));

    // A key with a slot but no switch has no selector position to compare with, so it stays dark.
    KeyControl productKey;
    productKey.slot = 6;
    EXPECT_FALSE (ChannelLayout::isLit (*processor, productKey));
}

TEST_F (DashboardChannel, TheChannelsKnobsComeFromItsDeviceWithFlatCurves)
{
    tonewell::face::ConsolePlaces places;
    places.knobRow = { 100, 300, 600, 100, 100, 80, 1, false, false };
    places.knobDiameter = 80;
    places.keyRow = { 200, 600, 400, 60, 50, 40, 1, false, false };
    places.keySize = 40;
    const bool owned[8] {};
    const juce::String captions[8];
    const auto keys = ChannelLayout::controlsFor (rig(), 0, owned, captions);
    const auto layout = ChannelLayout::placesFor (places, rig(), 0, keys);

    ASSERT_EQ (layout.knobPlaces.size(), 2u);
    EXPECT_EQ (layout.knobPlaces[0].caption, "GAIN");
    EXPECT_EQ (layout.knobPlaces[1].caption, "BASS");
    // Bass is the second swept entry of the device, so it drives the second measured parameter.
    EXPECT_EQ (layout.knobPlaces[1].parameterId, "preamp_meas2");
    // Each swept entry measures the same response at both ends: a flat tone.
    EXPECT_EQ (layout.knobPlaces[1].curve, std::vector<float> (40, 0.5f));

    // The gain switch's three keys and the unlisted third switch: three key places.
    EXPECT_EQ (layout.keyPlaces.size(), 2u + 3u);
    // The three gain keys share one legend rather than getting one each.
    ASSERT_EQ (layout.groups.size(), 1u);
    EXPECT_EQ (layout.groups[0].text, "GAIN");
}

TEST_F (DashboardChannel, AChannelWithoutItsPackShowsNoKnobsOrKeys)
{
    // SetUp has already made a processor over the full packs. The packs are written again with the
    // first channel's capture named as the exception, and a new processor is made to read them.
    amps_test::writePacksFor (product, tonewell::brasslark::channels(), tonewell::brasslark::channels().entries[0].capture);
    processor = amps_test::makeProcessor (tonewell::brasslark::product());
    const bool owned[8] {};
    const juce::String captions[8];
    // A missing pack gives empty lists, not a failure, so the console can still lay the channel
    // out.
    EXPECT_TRUE (ChannelLayout::controlsFor (rig(), 0, owned, captions).empty());
    const auto channel = ChannelLayout::channelOf (rig(), 0);
    EXPECT_TRUE (channel.knobNames.isEmpty());
    EXPECT_TRUE (channel.tones.empty());
}
} // namespace

namespace
{
// A bass device lists a special entry before its knobs; the knobs' curves must follow
// the knobs, not the device's order.
struct BassChannel : ::testing::Test
{
    void SetUp() override
    {
        bass = tonewell::mossden::product();
        // The flag is set on this fixture's own copy of the product, so tests that use the
        // original are not affected.
        bass.isBass = 1;
        const auto& table = tonewell::mossden::channels();
        amps_test::writePacksFor ("MossdenAmp", table);
        // Positions are named "a" and "b" instead of numbered, and their responses are flat. Taken
        // by mistake for a knob's curve, it would show a flat line.
        const juce::String shape = R"({"name":"Shape","reference":"a","grid":{"points":2},)"
                                   R"("positions":[{"value":"a","level_db":3,"db":[0,0]},{"value":"b","db":[0,0]}]})";
        // The one entry with a slope: at the top position its two grid points rise from 0 to 10
        // dB, which makes its curve easy to tell from the flat ones.
        const juce::String rising = R"({"name":"Bass","sweep":10,"reference":"0","default":"5","grid":{"points":2},)"
                                    R"("positions":[{"value":"0","norm":0,"db":[0,0]},{"value":"10","norm":1,"db":[0,10]}]})";
        amps_test::writePack ("MossdenAmp", table.entries[0].capture, shape + "," + rising + "," + amps_test::sweptSection ("Treble", 5), "");
        processor = amps_test::makeProcessor (bass);
    }

    // Declared before the processor that is made from it, so it is destroyed after it.
    tonewell::Product bass {};
    std::unique_ptr<tonewell::AmpProcessor> processor;
};

TEST_F (BassChannel, CurvesFollowTheKnobMap)
{
    auto& rig = amps_test::engineOf (*processor).rig;
    const auto channel = ChannelLayout::channelOf (rig, 0);
    // Shape is missing from the knob names, and tones has the same length, so one index serves
    // both lists.
    ASSERT_EQ (channel.knobNames, juce::StringArray ({ "Bass", "Treble" }));
    ASSERT_EQ (channel.tones.size(), 2u);

    tonewell::face::ConsolePlaces places;
    places.knobRow = { 100, 300, 700, 100, 100, 80, 1, false, false };
    const auto layout = ChannelLayout::placesFor (places, channel, {});
    ASSERT_EQ (layout.knobPlaces.size(), 2u);
    // The rise from 0 to 10 dB is scaled to 0 to 1 over the curve. The flat Shape entry would give
    // 0.5 at both ends.
    EXPECT_EQ (layout.knobPlaces[0].curve.front(), 0.0f); // the rising Bass entry, not Shape
    EXPECT_EQ (layout.knobPlaces[0].curve.back(), 1.0f);
    EXPECT_EQ (layout.knobPlaces[1].curve, std::vector<float> (40, 0.5f));
    // The parameter still follows the device's order: Bass is the first knob but the second entry,
    // so it uses preamp_meas2.
    EXPECT_EQ (layout.knobPlaces[0].parameterId, "preamp_meas2");
}
} // namespace
