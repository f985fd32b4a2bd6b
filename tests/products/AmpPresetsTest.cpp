// Amp presets: their own folder and extension, the sound digest behind "changed",
// saving, renaming, loading, and the "Init" reset.
#include "AmpFixture.h"
#include "HostileTexts.h"
#include "products/MossdenProduct.h"
#include "products/Presets.h"
#include "products/WherryProducts.h"

#include <sys/stat.h>

#include <filesystem>

namespace
{
using namespace amps_test;
using tonewell::channels::Presets;

// Gives each test a Mossden processor with packs on disk and an empty preset folder. The packs are
// written before the processor is built, because a processor made earlier would not know of packs
// added later.
struct PresetHost : ::testing::Test
{
    void SetUp() override
    {
        writePacksFor ("MossdenAmp", tonewell::mossden::channels());
        processor = makeProcessor (tonewell::mossden::product());
        // Cleared here as well as in TearDown: a preset left by a run that stopped half way would
        // change what `exists`, `wouldReplace` and `list` answer.
        presets().store().folder().deleteRecursively();
    }

    void TearDown() override { presets().store().folder().deleteRecursively(); }

    // Makes a new Presets object at each call, around the same processor and rig. The name of the
    // current preset lives in the processor's state, so a held `p` and a fresh `presets()` agree
    // on it.
    Presets presets() { return Presets (*processor, engineOf (*processor).rig); }
    // Reads a mark straight from the product state. With the property, or the whole "mossden"
    // tree, absent, JUCE returns a void var, so the result is an empty string and not an error.
    juce::String mark (const char* key) { return productStateOf (*processor, "mossden").getProperty (key).toString(); }

    std::unique_ptr<tonewell::AmpProcessor> processor;
};

TEST_F (PresetHost, EachAmpKeepsItsOwnFolderAndExtension)
{
    writePacksFor ("BrassLarkAmp", tonewell::brasslark::channels());
    auto other = makeProcessor (tonewell::brasslark::product());
    const auto mine = presets().store();
    const auto theirs = Presets (*other, engineOf (*other).rig).store();
    EXPECT_EQ (mine.extension, ".mossdenamp");
    EXPECT_EQ (theirs.extension, ".brasslarkamp");
    EXPECT_NE (mine.folder(), theirs.folder());
    EXPECT_EQ (mine.fileFor ("Lead").getFileName(), "Lead.mossdenamp");
}

TEST_F (PresetHost, ASavedPresetIsUnchangedUntilTheSoundMoves)
{
    auto p = presets();
    EXPECT_FALSE (p.isModified()); // no preset yet
    ASSERT_TRUE (p.save ("Lead"));
    EXPECT_TRUE (p.exists ("Lead"));
    EXPECT_EQ (mark ("preset"), "Lead");
    EXPECT_FALSE (p.isModified());
    EXPECT_FALSE (processor->getWorkspace().isModified());

    // The old value is read first so that it can be put back exactly. Going to 8 and back must end
    // as unmodified, which holds for a compared digest but would not for a flag set by any change.
    const float gain = value (*processor, "preamp_gain");
    set (*processor, "preamp_gain", 8.0f);
    EXPECT_TRUE (p.isModified());
    set (*processor, "preamp_gain", gain);
    EXPECT_FALSE (p.isModified());

    // Trim and smoothing are not part of the sound.
    set (*processor, "in_trim", 6.0f);
    set (*processor, "preamp_smooth", 1.0f);
    EXPECT_FALSE (p.isModified());

    // A switch, another channel's memory or a cabinet slot is.
    const struct
    {
        const char* what;
        std::function<void()> change;
        std::function<void()> undo;
    } changes[] = {
        { "switch", [&] { engineOf (*processor).rig.setSwitch (3, true); }, [&] { engineOf (*processor).rig.setSwitch (3, false); } },
        { "slot", [&] { engineOf (*processor).rig.setCabinetIndex (6); }, [&] { engineOf (*processor).rig.setCabinetIndex (0); } },
        { "reverb", [&] { set (*processor, "reverb_mix", 61.0f); }, [&] { set (*processor, "reverb_mix", 20.0f); } },
    };
    // Each row must leave the sound as it was saved, or the next row would start out modified. The
    // undo values are therefore those in force at the save: switch 3 off, cabinet index 0 and a
    // reverb mix of 20.
    for (const auto& c : changes)
    {
        c.change();
        EXPECT_TRUE (p.isModified()) << c.what;
        c.undo();
        EXPECT_FALSE (p.isModified()) << c.what;
    }
}

TEST_F (PresetHost, TwinInstancesHaveOneDigest)
{
    // A second processor of the same product, over the same packs and with nothing changed, must
    // give the same digest: nothing that belongs to one instance may enter it. The delay mix of 33
    // then shows that the digest does follow the sound.
    auto second = makeProcessor (tonewell::mossden::product());
    const auto a = presets().soundId();
    const auto b = Presets (*second, engineOf (*second).rig).soundId();
    EXPECT_EQ (a, b);
    EXPECT_TRUE (a.containsOnly ("0123456789abcdef"));
    set (*second, "delay_mix", 33.0f);
    EXPECT_NE (a, Presets (*second, engineOf (*second).rig).soundId());
}

TEST_F (PresetHost, RenameRefusesWhatWouldLoseOrOverwrite)
{
    auto p = presets();
    // The order matters: "Lead" is saved last and so is the current preset, the one that `rename`
    // acts on. "Other" is there as a taken name.
    ASSERT_TRUE (p.save ("Other"));
    ASSERT_TRUE (p.save ("Lead"));
    for (const char* refused : { "", "Lead", "Other" })
    {
        EXPECT_FALSE (p.rename (refused)) << refused;
        EXPECT_TRUE (p.exists ("Lead"));
        EXPECT_TRUE (p.exists ("Other"));
    }
    // Renaming moves the file and changes the name mark, but the sound stored with the preset
    // stays the same, so its digest must too.
    const auto sound = mark ("presetSound");
    EXPECT_TRUE (p.rename ("Solo"));
    EXPECT_FALSE (p.exists ("Lead"));
    EXPECT_TRUE (p.exists ("Solo"));
    EXPECT_EQ (mark ("preset"), "Solo");
    EXPECT_EQ (mark ("presetSound"), sound);
}

// Saving never replaces another preset silently: a name that leads to an existing file
// other than the current preset's is refused until the console has asked and calls
// `replace`; a name no file can hold is refused.
TEST_F (PresetHost, SavingUnderATakenNameRefusesUntilReplaceIsChosen)
{
    auto p = presets();
    // 128 characters is a length that still saves under its own name. With "zzz" added it has 131,
    // and the case below expects that name to lead to the same file and therefore to ask.
    const auto longName = juce::String::repeatedString ("y", 128);
    ASSERT_TRUE (p.save ("Lead"));
    ASSERT_TRUE (p.save (longName));
    ASSERT_TRUE (p.save ("Other"));
    const auto lead = p.store().fileFor ("Lead").loadFileAsString();
    // Moves the sound away from what "Lead" holds. Without this, a wrongly accepted save would
    // write the same sound and the comparison of file contents could not show it.
    set (*processor, "preamp_gain", 7.0f);

    const struct
    {
        juce::String name;
        bool asks;
    } cases[] = {
        { "Lead", true }, { "Lead?", true }, { "Le/ad", true }, { longName + "zzz", true }, { "Other", false }, { "Fresh", false },
    };
    for (const auto& c : cases)
    {
        // "Lead?" and "Le/ad" differ from "Lead" just by characters that a file name drops, so
        // they reach its file and ask. "Other" does not ask because it is the current preset's own
        // file, and "Fresh" does not because no file has that name.
        EXPECT_EQ (p.wouldReplace (c.name), c.asks) << c.name;
        // Saving onto its own file needs no question. It also keeps "Other" current, so that the
        // refused save after it can be seen to leave the mark alone.
        ASSERT_TRUE (p.save ("Other"));
        if (c.asks)
        {
            EXPECT_FALSE (p.save (c.name)) << c.name;
            EXPECT_EQ (mark ("preset"), "Other") << c.name;
        }
    }
    EXPECT_EQ (p.store().fileFor ("Lead").loadFileAsString(), lead);

    EXPECT_TRUE (p.replace ("Lead?"));
    EXPECT_NE (p.store().fileFor ("Lead").loadFileAsString(), lead);
    EXPECT_EQ (mark ("preset"), "Lead?");
    EXPECT_FALSE (p.save ("???"));
    EXPECT_FALSE (p.replace ("???"));
    EXPECT_FALSE (p.store().fileFor ("???").exists());
}

TEST_F (PresetHost, AFailedSaveIsNeitherCurrentNorSaved)
{
    auto p = presets();
    ASSERT_TRUE (p.save ("Lead"));
    set (*processor, "preamp_gain", 9.0f);
    // Turns the pending gain change into a workspace step at once, without waiting for the ticks
    // that would settle it. The workspace then counts as modified, which the failed save must not
    // clear.
    processor->getWorkspace().commit();
    EXPECT_TRUE (processor->getWorkspace().isModified());

    // A folder (not empty) where the file should go makes the write fail.
    p.store().fileFor ("Blocked").getChildFile ("inside.txt").create();
    EXPECT_FALSE (p.save ("Blocked"));
    // After a failed write the name mark, the preset's changed state and the workspace's changed
    // state must all stand as before. A save that set its marks before writing would fail here.
    EXPECT_EQ (mark ("preset"), "Lead");
    EXPECT_TRUE (p.isModified());
    EXPECT_TRUE (processor->getWorkspace().isModified());
    EXPECT_FALSE (p.save (""));
}

// The device chosen since the last timer tick, and the key the state should name it by.
juce::String chooseAnotherDevice (tonewell::AmpProcessor& processor)
{
    const auto& packs = processor.getCapturedBlock().packs;
    const int now = juce::roundToInt (value (processor, "preamp_device"));
    // Takes the next pack and wraps round: with four packs, 3 becomes 0. The caller checks for at
    // least two packs first, since one pack would give the same device again and none would mean a
    // modulo by zero.
    const int other = (now + 1) % packs.size();
    set (processor, "preamp_device", (float) other);
    const auto& pack = packs.getReference (other);
    return pack.title.isNotEmpty() ? pack.title : pack.name;
}

TEST_F (PresetHost, ASaveAndAnInitTakeTheDeviceChosenSinceTheLastTick)
{
    ASSERT_GE (processor->getCapturedBlock().packs.size(), 2);
    auto p = presets();

    // Saved without a tick in between: the file names the device now chosen.
    const auto key = chooseAnotherDevice (*processor);
    // Shows that the state still names the previous device although the parameter has moved. If
    // the two agreed already, the check of the file below would prove nothing about the save.
    ASSERT_NE (processor->getParameterTree().state.getProperty ("preamp_device_dev").toString(), key);
    ASSERT_TRUE (p.save ("Moved"));
    const auto xml = juce::parseXML (p.store().fileFor ("Moved"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (juce::ValueTree::fromXml (*xml).getProperty ("preamp_device_dev").toString(), key);

    // Undoing an "Init" brings back the device chosen just before it, by its key.
    const auto again = chooseAnotherDevice (*processor);
    // `init` has to take in the device choice before it resets, again with no tick in between.
    // Otherwise the step it records would hold the older key, and the undo would bring back the
    // wrong device.
    p.init();
    processor->getWorkspace().undo();
    EXPECT_EQ (processor->getParameterTree().state.getProperty ("preamp_device_dev").toString(), again);
}

TEST_F (PresetHost, LoadingRestoresTheSavedSoundAsOneStep)
{
    auto p = presets();
    engineOf (*processor).selectChannel (2);
    set (*processor, "reverb_mix", 55.0f);
    ASSERT_TRUE (p.save ("Lead"));

    // Channel and reverb are both moved away from the saved values, so the checks after the load
    // can pass just by restoring them. `load` answers with an empty string on success and with a
    // message on failure.
    engineOf (*processor).selectChannel (0);
    set (*processor, "reverb_mix", 5.0f);
    EXPECT_EQ (p.load ("Lead"), "");
    EXPECT_EQ (engineOf (*processor).rig.channelIndex(), 2);
    EXPECT_FLOAT_EQ (value (*processor, "reverb_mix"), 55.0f);
    EXPECT_EQ (mark ("preset"), "Lead");
    EXPECT_FALSE (p.isModified());
    const auto& undo = processor->getWorkspace().activeSlot().undo;
    ASSERT_FALSE (undo.empty());
    EXPECT_EQ (undo.back().label, "Load Lead");
}

TEST_F (PresetHost, BadPresetFilesAreRefusedInPlainWords)
{
    auto p = presets();
    ASSERT_TRUE (p.save ("Good"));
    set (*processor, "reverb_mix", 42.0f);
    // A copy of the whole state, taken after the reverb moved to 42. Comparing all of it after
    // each refusal also catches a load that applied part of a file before giving up.
    const auto before = processor->getParameterTree().copyState();

    p.store().fileFor ("Broken").replaceWithText ("<state><PARAM id=");
    p.store().fileFor ("Text").replaceWithText ("just some words");
    // Nested so deep that reading it would exhaust the stack.
    p.store().fileFor ("Deep").replaceWithText ("<state>" + juce::String::repeatedString ("<n>", 100000) + "</state>");
    // A file written by another amp, given this amp's extension.
    writePacksFor ("BrassLarkAmp", tonewell::brasslark::channels());
    auto other = makeProcessor (tonewell::brasslark::product());
    Presets theirs (*other, engineOf (*other).rig);
    ASSERT_TRUE (theirs.save ("Foreign"));
    theirs.store().fileFor ("Foreign").copyFileTo (p.store().fileFor ("Foreign"));
    // TearDown clears the Mossden folder alone, so the other amp's presets are removed here once
    // the file has been copied.
    theirs.store().folder().deleteRecursively();
    // A pipe named like a preset: reading it would wait for a writer forever.
    ASSERT_EQ (::mkfifo (p.store().fileFor ("Pipe").getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_FALSE (p.store().list().contains ("Pipe"));

    const struct
    {
        const char* name;
        const char* says;
    } cases[] = { { "Broken", "damaged" }, { "Text", "damaged" }, { "Deep", "deeper" }, { "Foreign", "BrassLarkAmp" }, { "Missing", "cannot be found" },
                  { "Pipe", "not a plain file" } };
    for (const auto& c : cases)
    {
        const auto message = p.load (c.name);
        EXPECT_TRUE (message.contains (c.says)) << c.name << ": " << message;
        EXPECT_TRUE (before.isEquivalentTo (processor->getParameterTree().copyState())) << c.name;
    }
    EXPECT_TRUE (p.exists ("Good"));
}

TEST_F (PresetHost, InitResetsAllButTheInputTrimAndStartsTheDefaultChannel)
{
    auto p = presets();
    engineOf (*processor).selectChannel (3);
    set (*processor, "in_trim", 5.0f);
    set (*processor, "out_trim", -4.0f);
    set (*processor, "gate_on", 1.0f);
    ASSERT_TRUE (p.save ("Lead"));
    processor->getParameterTree().state.setProperty ("cab_ir_user", "abc-1", nullptr);
    // Records the pending changes first, so that they do not add a step of their own while `init`
    // runs. The count can then be expected to grow by exactly one.
    processor->getWorkspace().commit();
    const auto undoBefore = processor->getWorkspace().activeSlot().undo.size();

    p.init();
    EXPECT_FLOAT_EQ (value (*processor, "in_trim"), 5.0f);
    EXPECT_FLOAT_EQ (value (*processor, "out_trim"), 0.0f);
    EXPECT_FLOAT_EQ (value (*processor, "gate_on"), 0.0f);
    // The reset removes the whole product tree, channel memories and preset mark included. It
    // stays absent until the engine's next `update`, which builds it again on channel 0 with an
    // empty preset name.
    EXPECT_FALSE (productStateOf (*processor, "mossden").isValid());
    EXPECT_FALSE (processor->getParameterTree().state.hasProperty ("cab_ir_user"));
    const auto& undo = processor->getWorkspace().activeSlot().undo;
    ASSERT_EQ (undo.size(), undoBefore + 1);
    EXPECT_EQ (undo.back().label, "Init");

    p.setCurrent ("Ignored"); // nothing to mark before the engine has run
    EXPECT_FALSE (productStateOf (*processor, "mossden").isValid());

    engineOf (*processor).update();
    EXPECT_EQ (engineOf (*processor).rig.channelIndex(), 0);
    EXPECT_EQ (mark ("preset"), "");
}
} // namespace

TEST_F (PresetHost, HostileFilesAreRefusedInWordsAndChangeNothing)
{
    // The trim shows a partly applied file: the embedded response case, for one, carries an
    // "in_trim" of 2. The number of undo steps is compared once at the end, after all the refused
    // loads.
    const auto trimBefore = processor->getParameterTree().getRawParameterValue ("in_trim")->load();
    const auto stepsBefore = processor->getWorkspace().slots[static_cast<size_t> (processor->getWorkspace().active)].undo.size();
    const auto file = [this] (const char* name) { return presets().store().fileFor (name); };

    auto cases = hostile::xmlStates();
    // A response that no IR check passes, embedded as a valid block of bytes.
    juce::MemoryBlock junk (64, true);
    // The bytes are in JUCE's own base64 form under a "base64:" attribute, so they decode into a
    // block of 64 zeros. The refusal must therefore come from looking at the content, not from the
    // decoding.
    cases.push_back ({ "an embedded response that is no IR file",
                       "<state><PARAM id=\"in_trim\" value=\"2\"/><EmbeddedIRs><IR base64:data=\""
                           + junk.toBase64Encoding().toStdString() + "\"/></EmbeddedIRs></state>" });
    for (const auto& reproducer : cases)
    {
        file ("hostile").replaceWithData (reproducer.bytes.data(), reproducer.bytes.size());
        const auto said = presets().load ("hostile");
        EXPECT_TRUE (said.startsWith ("The preset \"hostile\" cannot be")) << reproducer.what << ": " << said;
        EXPECT_EQ (processor->getParameterTree().getRawParameterValue ("in_trim")->load(), trimBefore) << reproducer.what;
    }

    // A file far larger than any preset is never read (extended with a hole, 1.5 GB).
    file ("huge").replaceWithText ("<state/>");
    std::filesystem::resize_file (file ("huge").getFullPathName().toStdString(), 1500ull * 1024 * 1024);
    EXPECT_TRUE (presets().load ("huge").contains ("far larger")) << presets().load ("huge");
    EXPECT_EQ (processor->getWorkspace().slots[static_cast<size_t> (processor->getWorkspace().active)].undo.size(), stepsBefore);
}
