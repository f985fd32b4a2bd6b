// The device key and the tone-position labels kept beside the device parameters: written
// as the user plays, mapped back onto the parameters after a restore on a machine whose
// device list differs, and kept through a rescan of the device library. The timer is
// ticked by hand.
#include "RigProcessorFixture.h"
#include "RigProcessorRun.h"
#include "devices/DeviceLibrary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace tw = tonewell;

namespace
{
using tw::test::indexOf;
using tw::test::setPlain;

struct Tone
{
    std::string name;
    int sweep; // > 0: a swept control; its values are its captured points
    std::vector<std::string> values;
};

const std::vector<Tone> bassMidTreble = { { "Bass", 0, { "2", "5", "8" } },
                                          { "Mid", 0, { "lo", "hi" } },
                                          { "Treble", 10, { "0", "10" } } };

juce::File devicesFolder()
{
    return tw::device::DeviceLibrary::devicesFolder (tw::productName (tw::rigProduct()));
}

// A device pack in the user's device folder: one capture and the given tone controls.
void writeDevice (const juce::String& title, const std::vector<Tone>& tones = {})
{
    const auto folder = devicesFolder().getChildFile (title);
    folder.getChildFile ("models").createDirectory();
    folder.getChildFile ("models/amp.nam").replaceWithText (tw::test::linearCapture (0, 0.5f, 8));

    nlohmann::json toneList = nlohmann::json::array();
    for (const auto& tone : tones)
    {
        nlohmann::json positions = nlohmann::json::array();
        for (size_t k = 0; k < tone.values.size(); ++k)
        {
            nlohmann::json position = { { "value", tone.values[k] }, { "db", { 0.0 } } };
            if (tone.sweep > 0)
                position["norm"] = static_cast<double> (k) / static_cast<double> (tone.values.size() - 1);
            positions.push_back (position);
        }
        toneList.push_back ({ { "name", tone.name },
                              { "sweep", tone.sweep },
                              { "reference", tone.values.front() },
                              { "grid", { { "points", 1 } } },
                              { "positions", positions } });
    }
    const nlohmann::json rig = {
        { "format", "toneset" },
        { "name", title.toStdString() },
        { "rig_id", title.toStdString() },
        { "chain", { { { "kind", "nam" }, { "slot", "amp" }, { "files", { { { "file", "models/amp.nam" } } } }, { "tone", toneList } } } }
    };
    folder.getChildFile ("rig.json").replaceWithText (rig.dump());
}

void removeDevice (const juce::String& title)
{
    devicesFolder().getChildFile (title).deleteRecursively();
}

// The packs of a machine, replacing whatever the folder held.
void useDevices (const std::vector<std::pair<juce::String, std::vector<Tone>>>& devices)
{
    devicesFolder().deleteRecursively();
    devicesFolder().createDirectory();
    for (const auto& [title, tones] : devices)
        writeDevice (title, tones);
}

juce::String property (tw::AmpProcessor& p, const char* id)
{
    return p.getParameterTree().state.getProperty (id).toString();
}

bool has (tw::AmpProcessor& p, const char* id)
{
    return p.getParameterTree().state.hasProperty (id);
}

float plain (tw::AmpProcessor& p, const char* id)
{
    return p.getParameterTree().getRawParameterValue (id)->load();
}

void tick (tw::AmpProcessor& p, int count = 1)
{
    for (int i = 0; i < count; ++i)
        p.timerCallback();
}

// A processor playing `title` with the tone parameters at `tones`, its keys stored.
std::unique_ptr<tw::AmpProcessor> playing (const juce::String& title, std::vector<float> tones = {})
{
    auto p = tw::test::ampOnlyRig (256);
    setPlain (*p, "preamp_device", static_cast<float> (indexOf (*p, title)));
    for (size_t i = 0; i < tones.size(); ++i)
        setPlain (*p, ("preamp_meas" + std::to_string (i + 1)).c_str(), tones[i]);
    tick (*p);
    EXPECT_EQ (p->getCapturedBlock().selectedName, title);
    return p;
}

juce::MemoryBlock savedState (tw::AmpProcessor& p)
{
    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    return blob;
}

// The state `blob` restored by a processor on a machine holding `devices`.
std::unique_ptr<tw::AmpProcessor> restoredOn (const std::vector<std::pair<juce::String, std::vector<Tone>>>& devices,
                                              const juce::MemoryBlock& blob)
{
    useDevices (devices);
    auto p = tw::test::ampOnlyRig (256);
    tick (*p);
    p->setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    return p;
}

// Ticks with the message loop running until the selected device's loads and
// measurements are done.
// The rig player asks for its models while audio runs, so every round plays a quiet block.
void settleLoads (tw::AmpProcessor& p)
{
    if (! tw::test::settle (p, { true, 10 }))
        ADD_FAILURE() << "the device did not settle";
}

// Output over input level of a 1 kHz sine, over the second half of about 0.2 s.
float levelOf (tw::AmpProcessor& p)
{
    constexpr int block = 256, length = 40 * block;
    std::vector<float> input (length);
    for (int i = 0; i < length; ++i)
        input[static_cast<size_t> (i)] = 0.1f * static_cast<float> (std::sin (2.0 * M_PI * 1000.0 * i / 48000.0));
    const auto output = tw::test::play (p, input);
    double in = 0.0, out = 0.0;
    for (size_t i = length / 2; i < length; ++i)
    {
        in += static_cast<double> (input[i]) * input[i];
        out += static_cast<double> (output[i]) * output[i];
    }
    return static_cast<float> (std::sqrt (out / in));
}

class PreampKeys : public ::testing::Test
{
protected:
    void SetUp() override { useDevices ({ { "Alpha", {} }, { "Bravo", bassMidTreble } }); }
};
} // namespace

TEST (PreampKeyLabels, PositionChosenByValue)
{
    tw::core::CapturedBlock block;
    const auto control = [] (int sweep, std::vector<std::string> values) {
        vardo::rigplayer::Section section;
        section.name = "c" + std::to_string (values.size());
        section.sweep = sweep;
        for (auto& value : values)
        {
            vardo::rigplayer::Section::Position position;
            position.value = value;
            section.positions.push_back (position);
        }
        return section;
    };
    block.player.rig.sections = { control (0, { "2", "5", "8" }), control (0, { "lo", "hi" }), control (0, { "only" }),
                                  control (10, { "0", "10" }), control (0, {}) };

    struct Case
    {
        int index;
        float value;
        const char* label;
    };
    // Halves go to the even position; values outside 0..1 stay at the ends.
    const Case cases[] = { { 0, 0.5f, "5" },   { 0, 0.25f, "2" }, { 0, 0.75f, "8" }, { 0, 1.0f, "8" },
                           { 0, -3.0f, "2" },  { 0, 7.0f, "8" },  { 0, NAN, "2" },   { 1, 0.5f, "lo" },
                           { 1, 0.51f, "hi" }, { 2, 0.7f, "only" }, { 2, 1.0f, "only" }, { 3, 0.5f, "" },
                           { 4, 0.5f, "" },    { 5, 0.5f, "" },   { -1, 0.5f, "" } };
    for (const auto& c : cases)
        EXPECT_EQ (tw::AmpProcessor::tonePositionLabel (block, c.index, c.value), c.label)
            << "control " << c.index << " at " << c.value;
}

TEST_F (PreampKeys, KeysFollowThePlayer)
{
    auto p = playing ("Bravo", { 0.5f, 0.0f, 0.3f });
    EXPECT_EQ (property (*p, "preamp_device_dev"), "Bravo");
    EXPECT_EQ (property (*p, "preamp_meas1_pos"), "5");
    EXPECT_EQ (property (*p, "preamp_meas2_pos"), "lo");
    for (const char* id : { "preamp_meas3_pos", "preamp_meas4_pos", "preamp_meas5_pos", "preamp_meas6_pos" })
        EXPECT_FALSE (has (*p, id)) << id;

    // One control moved: only its label changes.
    setPlain (*p, "preamp_meas2", 0.8f);
    tick (*p);
    EXPECT_EQ (property (*p, "preamp_meas1_pos"), "5");
    EXPECT_EQ (property (*p, "preamp_meas2_pos"), "hi");

    // A label a swept control somehow has goes when the control is moved.
    p->getParameterTree().state.setProperty ("preamp_meas3_pos", "7", nullptr);
    setPlain (*p, "preamp_meas3", 0.9f);
    tick (*p);
    EXPECT_FALSE (has (*p, "preamp_meas3_pos"));

    // The keys go into the saved state.
    const auto blob = savedState (*p);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), static_cast<int> (blob.getSize()));
    ASSERT_NE (xml, nullptr);
    const auto live = juce::ValueTree::fromXml (*xml).getChildWithName ("Live").getChild (0);
    EXPECT_EQ (live.getProperty ("preamp_device_dev").toString(), "Bravo");
    EXPECT_EQ (live.getProperty ("preamp_meas1_pos").toString(), "5");

    // Another device: its own keys replace all of them.
    setPlain (*p, "preamp_device", static_cast<float> (indexOf (*p, "Alpha")));
    tick (*p);
    EXPECT_EQ (property (*p, "preamp_device_dev"), "Alpha");
    EXPECT_FALSE (has (*p, "preamp_meas1_pos"));
    EXPECT_FALSE (has (*p, "preamp_meas2_pos"));
}

TEST_F (PreampKeys, RestoreFindsTheDeviceAtItsNewIndexAndItsTonePositions)
{
    // Saved where Bravo is the first pack and its bass control has two positions.
    useDevices ({ { "Bravo", { { "Bass", 0, { "8", "9" } } } }, { "Charlie", {} } });
    const auto blob = savedState (*playing ("Bravo", { 0.0f }));

    // Here a pack sorts before Bravo, whose updated control has "8" at its top.
    auto p = restoredOn ({ { "Alpha", {} }, { "Bravo", bassMidTreble }, { "Charlie", {} } }, blob);
    EXPECT_EQ (plain (*p, "preamp_device"), 1.0f);
    EXPECT_EQ (plain (*p, "preamp_meas1"), 0.0f);

    tick (*p);
    EXPECT_EQ (p->getCapturedBlock().selectedName, "Bravo");
    tick (*p);
    EXPECT_EQ (plain (*p, "preamp_meas1"), 1.0f);
    EXPECT_EQ (property (*p, "preamp_meas1_pos"), "8");
    EXPECT_EQ (property (*p, "preamp_device_dev"), "Bravo");

    // Settled at once, not after the full countdown: a control the saved state had no
    // label for gets one as soon as it moves.
    EXPECT_FALSE (has (*p, "preamp_meas2_pos"));
    setPlain (*p, "preamp_meas2", 0.8f);
    tick (*p);
    EXPECT_EQ (property (*p, "preamp_meas2_pos"), "hi");
    EXPECT_EQ (plain (*p, "preamp_device"), 1.0f);
}

TEST_F (PreampKeys, UnknownSavedDeviceKeepsTheIndexUntilSettlingRunsOut)
{
    useDevices ({ { "Bravo", {} }, { "Zulu", bassMidTreble } });
    const auto blob = savedState (*playing ("Zulu", { 0.5f }));

    auto p = restoredOn ({ { "Alpha", {} }, { "Bravo", bassMidTreble } }, blob);
    EXPECT_EQ (plain (*p, "preamp_device"), 1.0f);
    EXPECT_EQ (property (*p, "preamp_meas1_pos"), "5");

    // 150 passes in all, the restore's own included: until the last one the keys the
    // restore brought stay as they are.
    tick (*p, 147);
    setPlain (*p, "preamp_meas1", 1.0f);
    tick (*p);
    EXPECT_EQ (property (*p, "preamp_meas1_pos"), "5");
    setPlain (*p, "preamp_meas1", 0.0f);
    tick (*p);
    EXPECT_EQ (property (*p, "preamp_meas1_pos"), "2");
    EXPECT_EQ (plain (*p, "preamp_device"), 1.0f);
    EXPECT_EQ (p->getCapturedBlock().selectedName, "Bravo");
    EXPECT_EQ (property (*p, "preamp_device_dev"), "Zulu");

    // The missing pack is installed and the library rescanned: the saved device comes back.
    writeDevice ("Zulu", bassMidTreble);
    p->restorePreampDevice();
    tick (*p, 2);
    EXPECT_EQ (p->getCapturedBlock().selectedName, "Zulu");
    EXPECT_EQ (plain (*p, "preamp_device"), 2.0f);
    EXPECT_EQ (plain (*p, "preamp_meas1"), 0.0f);
}

TEST_F (PreampKeys, DevicePickedWhileSettlingStoresItsOwnKeys)
{
    useDevices ({ { "Bravo", bassMidTreble }, { "Charlie", { { "Bass", 0, { "lo", "hi" } } } } });
    const auto blob = savedState (*playing ("Bravo", { 0.5f }));

    auto p = restoredOn ({ { "Alpha", {} }, { "Bravo", bassMidTreble }, { "Charlie", { { "Bass", 0, { "lo", "hi" } } } } },
                         blob);
    ASSERT_EQ (plain (*p, "preamp_device"), 1.0f);
    setPlain (*p, "preamp_device", 2.0f);
    tick (*p, 2);
    EXPECT_EQ (p->getCapturedBlock().selectedName, "Charlie");
    EXPECT_EQ (property (*p, "preamp_device_dev"), "Charlie");
    EXPECT_EQ (property (*p, "preamp_meas1_pos"), "lo");

    tick (*p, 5);
    EXPECT_EQ (plain (*p, "preamp_device"), 2.0f);
    EXPECT_EQ (plain (*p, "preamp_meas1"), 0.5f);
    setPlain (*p, "preamp_meas1", 1.0f);
    tick (*p);
    EXPECT_EQ (property (*p, "preamp_meas1_pos"), "hi");
}

TEST_F (PreampKeys, RescanKeepsTheSelectedDevice)
{
    struct Case
    {
        const char* what;
        const char* added;
        const char* removed;
        float index;
    };
    // The list starts as Alpha, Bravo, Delta with Delta playing.
    const Case cases[] = { { "pack sorting before", "Aardvark", nullptr, 3.0f },
                           { "pack sorting after", "Echo", nullptr, 2.0f },
                           { "pack before removed", nullptr, "Alpha", 1.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        useDevices ({ { "Alpha", {} }, { "Bravo", {} }, { "Delta", bassMidTreble } });
        auto p = playing ("Delta", { 1.0f });
        ASSERT_EQ (plain (*p, "preamp_device"), 2.0f);

        if (c.added != nullptr)
            writeDevice (c.added);
        if (c.removed != nullptr)
            removeDevice (c.removed);
        p->restorePreampDevice();
        EXPECT_EQ (p->getCapturedBlock().selectedName, "Delta");
        EXPECT_EQ (plain (*p, "preamp_device"), c.index);

        tick (*p, 2);
        EXPECT_EQ (p->getCapturedBlock().selectedName, "Delta");
        EXPECT_EQ (p->getCapturedBlock().selectedIndex, static_cast<int> (c.index));
        EXPECT_EQ (property (*p, "preamp_device_dev"), "Delta");
        EXPECT_EQ (property (*p, "preamp_meas1_pos"), "8");
    }
}

// A pack whose rig.json cannot be read is left out of the device list, and the processor
// keeps a sentence naming it for the device menu; once it is mended a rescan lists it.
TEST_F (PreampKeys, RefusedPacksAreKeptInPlainWordsUntilARescanListsThem)
{
    const auto userTitles = [] (tw::AmpProcessor& p) {
        juce::StringArray titles;
        for (const auto& pack : p.getCapturedBlock().packs)
            if (! pack.isFactory)
                titles.add (pack.title);
        return titles;
    };

    useDevices ({ { "Alpha", {} } });
    const auto broken = devicesFolder().getChildFile ("Broken");
    broken.createDirectory();
    broken.getChildFile ("rig.json").replaceWithText ("{ not json");

    auto p = tw::test::ampOnlyRig (256);
    EXPECT_EQ (userTitles (*p), juce::StringArray ("Alpha"));
    ASSERT_EQ (p->getDeviceRefusals().size(), 1);
    EXPECT_EQ (p->getDeviceRefusals()[0].path, broken);
    EXPECT_EQ (p->getDeviceRefusals()[0].message, "\"Broken\" was left out: its rig.json is not valid JSON.");

    writeDevice ("Broken");
    p->restorePreampDevice();
    EXPECT_EQ (userTitles (*p), juce::StringArray ("Alpha", "Broken"));
    EXPECT_TRUE (p->getDeviceRefusals().isEmpty());
}

// The device the constructor selects is loaded and played without the device parameter
// ever moving.
TEST_F (PreampKeys, TheDeviceSelectedAtConstructionPlays)
{
    useDevices ({ { "Alpha", {} } });
    auto p = tw::test::ampOnlyRig (256, { { "out_boost", 0.0f } });
    EXPECT_EQ (p->getCapturedBlock().selectedName, "Alpha");
    EXPECT_EQ (property (*p, "preamp_device_dev"), "Alpha");

    settleLoads (*p);
    levelOf (*p);
    EXPECT_NEAR (levelOf (*p), 0.5f, 0.01f); // the pack's capture halves the level
}

// A device value a host makes non-finite falls back to the standard pack, found by its
// name in this machine's list, or to the first pack when the machine lacks it.
TEST_F (PreampKeys, ANonFiniteDeviceValueFallsBackToTheStandardPackByName)
{
    struct Case
    {
        std::vector<juce::String> packs;
        juce::String fallback;
    };
    const Case cases[] = { { { "Alpha", "Soldano X88-IR Crunch", "Zulu" }, "Soldano X88-IR Crunch" },
                           { { "Alpha", "Soldano X88", "Zulu" }, "Alpha" } };
    for (const auto& c : cases)
    {
        std::vector<std::pair<juce::String, std::vector<Tone>>> devices;
        for (const auto& title : c.packs)
            devices.push_back ({ title, {} });
        useDevices (devices);
        auto p = tw::test::ampOnlyRig (256);
        setPlain (*p, "preamp_device", static_cast<float> (indexOf (*p, "Zulu")));
        p->getParameterTree().getRawParameterValue ("preamp_device")->store (std::numeric_limits<float>::quiet_NaN());

        juce::AudioBuffer<float> block (2, 256);
        block.clear();
        juce::MidiBuffer midi;
        p->processBlock (block, midi);
        EXPECT_EQ (plain (*p, "preamp_device"), static_cast<float> (indexOf (*p, c.fallback))) << c.fallback;
        tick (*p);
        EXPECT_EQ (p->getCapturedBlock().selectedName, c.fallback);
    }
}

// The device parameter names indices 0..127 only: a saved device found above that is
// treated like a device this machine lacks, and no other device is put in its place.
TEST_F (PreampKeys, SavedDeviceBeyondTheParameterRangeKeepsTheIndex)
{
    useDevices ({ { "Bravo", {} }, { "Zulu", bassMidTreble } });
    const auto blob = savedState (*playing ("Zulu", { 0.5f }));

    std::vector<std::pair<juce::String, std::vector<Tone>>> many;
    for (int i = 0; i < 129; ++i)
        many.push_back ({ "P" + juce::String (i).paddedLeft ('0', 3), {} });
    many.push_back ({ "Zulu", bassMidTreble });
    auto p = restoredOn (many, blob);
    ASSERT_EQ (indexOf (*p, "Zulu"), 129);

    tick (*p, 3);
    EXPECT_EQ (plain (*p, "preamp_device"), 1.0f);
    EXPECT_EQ (p->getCapturedBlock().selectedName, "P001");
    EXPECT_EQ (property (*p, "preamp_device_dev"), "Zulu");
}
