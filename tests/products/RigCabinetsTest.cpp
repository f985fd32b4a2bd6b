// The rig's cabinets: numbered slots whose cabinet text is requested from the processor,
// and the impulse-response file list with its names, order and content keys.
#include "AmpFixture.h"
#include "cabinet/Presets.h"
#include "products/CabFiles.h"
#include "products/MossdenProduct.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdlib>
#include <sys/stat.h>
#include "TempNames.h"

namespace
{
using namespace amps_test;
using namespace tonewell::channels;

struct SlotHost : ::testing::Test
{
    void SetUp() override
    {
        writePacksFor ("MossdenAmp", mossden());
        processor = makeProcessor (tonewell::mossden::product());
        rig().requestCabSynth = [this] (const cabir::State& state) { requests.push_back (juce::String (cabir::State::toToml (state))); };
    }

    static const Channels& mossden() { return tonewell::mossden::channels(); }
    Rig& rig() { return engineOf (*processor).rig; }
    juce::ValueTree product() { return productStateOf (*processor, "mossden"); }
    void landRequest() { processor->getParameterTree().state.setProperty ("cab_ir_from", requests.back(), nullptr); }

    std::unique_ptr<tonewell::AmpProcessor> processor;
    std::vector<juce::String> requests;
};

TEST_F (SlotHost, TheStoredSlotIsReadClamped)
{
    const struct
    {
        juce::var stored;
        int expected;
    } cases[] = { { 40, 11 }, { -2, 0 }, { 7, 7 }, { juce::var(), 0 } };
    for (const auto& c : cases)
    {
        if (c.stored.isVoid())
            product().removeProperty ("cabinet_slot", nullptr);
        else
            product().setProperty ("cabinet_slot", c.stored, nullptr);
        EXPECT_EQ (rig().cabinetIndex(), c.expected) << c.stored.toString();
    }
}

TEST_F (SlotHost, EachSlotIsAFeaturedCabinet)
{
    const auto& featured = cabir::Presets::top12 (2);
    for (int slot = 0; slot < 12; ++slot)
    {
        ASSERT_LT ((size_t) slot, featured.size());
        EXPECT_EQ (rig().cabinetSlot (slot), juce::String (cabir::State::toToml (featured[(size_t) slot].state))) << slot;
    }
    EXPECT_EQ (rig().cabinetSlot (12), "");
    EXPECT_EQ (rig().cabinetSlot (-1), "");
    EXPECT_EQ (cabinetSlotText ("top12-03-4x12-green-mars", featuredCabinetNames (1), 1), std::make_pair (0, -1));
    EXPECT_EQ (cabinetSlotText ("top12-03-4x12-green-mars", featuredCabinetNames (2), 2), std::make_pair (2, 2));
    EXPECT_EQ (cabinetSlotKey (-3).toString(), "cabinet_slot_-3");
}

TEST_F (SlotHost, SelectingASlotStoresItClampedAndAlwaysRequestsIt)
{
    rig().setCabinetIndex (99);
    EXPECT_EQ ((int) product().getProperty ("cabinet_slot"), 11);
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests.back(), rig().cabinetSlot (11));

    landRequest();
    rig().setCabinetIndex (11); // the same cabinet again is asked for again
    EXPECT_EQ (requests.size(), 2u);
    landRequest();
    rig().setCabSource (rig().cabinetSlot (11)); // but not as a source that is already in place
    EXPECT_EQ (requests.size(), 2u);
    rig().setCabSource ("not a cabinet");
    EXPECT_EQ (requests.size(), 2u);
}

TEST_F (SlotHost, ARequestUnderWayIsTheSourceUntilTheStateMoves)
{
    rig().setCabinetIndex (0);
    landRequest();
    const auto landed = rig().cabSource();
    EXPECT_EQ (landed, rig().cabinetSlot (0));

    rig().setCabinetIndex (4);
    EXPECT_EQ (rig().cabSource(), rig().cabinetSlot (4));
    EXPECT_EQ (processor->getParameterTree().state.getProperty ("cab_ir_from").toString(), landed);

    processor->getParameterTree().state.setProperty ("cab_ir_from", "IRs/some file.wav", nullptr);
    EXPECT_EQ (rig().cabSource(), ""); // a file path is no cabinet source
}

// The source is read on every tick; whatever is kept between reads, each text the live
// state names is judged on its own, back and forth, the same text again included.
TEST_F (SlotHost, TheSourceFollowsEveryTextTheStateNames)
{
    auto& live = processor->getParameterTree().state;
    const auto a = rig().cabinetSlot (2), b = rig().cabinetSlot (5);
    const struct
    {
        juce::String named;
        juce::String source;
    } steps[] = { { a, a }, { a, a }, { "IRs/some file.wav", "" }, { b, b }, { "", "" },
                  { b, b }, { b.replace ("=", "=="), "" }, { a, a } };
    for (const auto& step : steps)
    {
        live.setProperty ("cab_ir_from", step.named, nullptr);
        EXPECT_EQ (rig().cabSource(), step.source) << step.named;
        EXPECT_EQ (rig().cabinetMissing(), step.source.isEmpty()) << step.named;
    }
}

// A host that saves at once keeps a state that names no cabinet yet: the one the amp
// asked for when it was made has not landed. It lands, and then the host restores that
// state (an export reopening the session): the channel's cabinet is asked for again, once,
// or the amp plays no cabinet at all, which is silence.
TEST_F (SlotHost, ARestoredStateThatNamesNoCabinetAsksForTheChannelsOne)
{
    auto& engine = engineOf (*processor);
    auto& live = processor->getParameterTree().state;
    juce::MemoryBlock early;
    processor->getStateInformation (early);
    ASSERT_EQ (live.getProperty ("cab_ir_from").toString(), "") << "the made amp's cabinet landed already";
    const auto wanted = rig().cabinetSlot (rig().cabinetIndex());
    live.setProperty ("cab_ir_from", wanted, nullptr); // the cabinet asked for when it was made

    processor->setStateInformation (early.getData(), (int) early.getSize());
    ASSERT_EQ (processor->getParameterTree().state.getProperty ("cab_ir_from").toString(), "") << "the restored state names a cabinet";
    engine.update();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests.back(), wanted);

    engine.update(); // on its way: not asked for again
    landRequest();
    engine.update();
    EXPECT_EQ (requests.size(), 1u);
}

TEST_F (SlotHost, TheCabinetSwitchFollowsItsParameter)
{
    rig().setCabOn (false);
    EXPECT_FALSE (rig().cabOn());
    EXPECT_FLOAT_EQ (value (*processor, "cab_on"), 0.0f);
    rig().setCabOn (true);
    EXPECT_TRUE (rig().cabOn());
}

//==============================================================================
// The processor builds the cabinets a slot asks for; `runUntil` runs the message loop until
// the condition holds, for at most 30 s.
struct SlotSteps : ::testing::Test
{
    void SetUp() override
    {
        writePacksFor ("MossdenAmp", tonewell::mossden::channels());
        processor = makeProcessor (tonewell::mossden::product());
    }

    Rig& rig() { return engineOf (*processor).rig; }
    tonewell::Workspace& history() { return processor->getWorkspace(); }
    bool plays (int slot) { return processor->currentCabIr().from == rig().cabinetSlot (slot); }
    static bool runUntil (const std::function<bool()>& holds)
    {
        const auto end = juce::Time::getMillisecondCounter() + 30000;
        while (! holds() && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        return holds();
    }

    std::unique_ptr<tonewell::AmpProcessor> processor;
};

// A step through the cabinets is one undo step whenever its cabinet lands (here after the
// history took the step): undoing it brings back the slot and the cabinet that played.
TEST_F (SlotSteps, ACabinetThatLandsAfterItsStepWasTakenIsNoStepOfItsOwn)
{
    const int first = rig().cabinetIndex(), other = (first + 3) % 12;
    rig().applyCabinet();
    ASSERT_TRUE (runUntil ([&] { return plays (first); }));
    history().commit();
    const auto steps = history().activeSlot().undo.size();

    rig().setCabinetIndex (other);
    history().commit();
    EXPECT_EQ (history().activeSlot().undo.size(), steps + 1);
    ASSERT_TRUE (runUntil ([&] { return plays (other); }));
    history().commit();
    EXPECT_EQ (history().activeSlot().undo.size(), steps + 1) << "the landing made no step";

    history().undo();
    EXPECT_EQ (rig().cabinetIndex(), first);
    EXPECT_TRUE (plays (first));
    history().redo();
    EXPECT_EQ (rig().cabinetIndex(), other);
    EXPECT_TRUE (plays (other));
}

// A cabinet the state no longer asks for when it lands (its step was undone) is not taken.
TEST_F (SlotSteps, ACabinetNoLongerAskedForIsDropped)
{
    const int first = rig().cabinetIndex();
    rig().applyCabinet();
    ASSERT_TRUE (runUntil ([&] { return plays (first); }));
    history().commit();
    const auto steps = history().activeSlot().undo.size();
    const auto keys = [this] {
        const auto live = processor->getParameterTree().state;
        return live.getProperty ("cab_ir_user").toString() + "|" + live.getProperty ("cab_ir_from").toString();
    };
    const auto before = keys();

    bool asked = false;
    const auto state = cabir::State::fromText (rig().cabinetSlot ((first + 5) % 12).toStdString()).state;
    processor->requestAskedCabSynth (state, [&asked] {
        asked = true;
        return false;
    });
    ASSERT_TRUE (runUntil ([&] { return asked; }));
    EXPECT_TRUE (plays (first));
    EXPECT_EQ (keys(), before);
    history().commit();
    EXPECT_EQ (history().activeSlot().undo.size(), steps);
}

// A host may hand an instance a state it read from another before that one's cabinet had
// landed (Ardour does so with a new VST3 instance): the state names no cabinet. The cabinet
// its slot asks for plays on, however soon it landed before the restore.
TEST_F (SlotSteps, AStateReadBeforeItsCabinetLandedKeepsTheCabinetItAsksFor)
{
    auto early = makeProcessor (tonewell::mossden::product());
    set (*early, "delay_mix", 37.0f);
    ASSERT_TRUE (early->getParameterTree().state.getProperty ("cab_ir_from").toString().isEmpty()) << "read before it landed";
    juce::MemoryBlock saved;
    early->getStateInformation (saved);

    const int slot = rig().cabinetIndex();
    ASSERT_TRUE (runUntil ([&] { return plays (slot); }));
    processor->setStateInformation (saved.getData(), (int) saved.getSize());
    ASSERT_TRUE (runUntil ([&] { return std::abs (value (*processor, "delay_mix") - 37.0f) < 0.01f; })) << "restored";
    EXPECT_EQ (rig().cabinetIndex(), slot);
    EXPECT_TRUE (plays (slot));
    EXPECT_NE (processor->currentCabIr().userIr, nullptr);
    EXPECT_EQ (processor->getParameterTree().state.getProperty ("cab_ir_from").toString(), rig().cabinetSlot (slot));
}

struct TempFolder
{
    TempFolder() { root.createDirectory(); }
    ~TempFolder() { root.deleteRecursively(); }

    juce::File file (const juce::String& path, size_t bytes = 16)
    {
        auto f = root.getChildFile (path);
        f.getParentDirectory().createDirectory();
        juce::MemoryBlock data (bytes, true);
        f.replaceWithData (data.getData(), data.getSize());
        return f;
    }

    juce::File root = tonewell::test::uniqueTempFile ("cabfiles");
};

juce::StringArray namesOf (const juce::StringArray& paths)
{
    juce::StringArray names;
    for (const auto& path : paths)
        names.add (juce::File (path).getFileName());
    return names;
}

TEST (CabFiles, OnlySmallVisibleAudioFilesStayInNaturalOrder)
{
    TempFolder folder;
    juce::Array<juce::File> files { folder.file ("Cab 10.wav"), folder.file ("Cab 9.wav"), folder.file ("a.WAV"),
                                    folder.file (".hidden.wav"), folder.file ("notes.txt"), folder.file ("b.aiff"),
                                    folder.file ("c.aif"), folder.file ("big.wav", (size_t) maxCabFileBytes + 1),
                                    folder.file ("edge.wav", (size_t) maxCabFileBytes), folder.root.getChildFile ("gone.wav") };
    EXPECT_EQ (namesOf (listAudioFiles (files, {})),
               juce::StringArray ({ "a.WAV", "b.aiff", "c.aif", "Cab 9.wav", "Cab 10.wav", "edge.wav" }));
}

TEST (CabFiles, FactoryFilesSortByFolderFirst)
{
    TempFolder folder;
    juce::Array<juce::File> files { folder.file ("IRs/Open/a.wav"), folder.file ("IRs/Closed/z.wav"), folder.file ("IRs/Closed/b.wav"),
                                    folder.file ("IRs/top.wav") };
    const auto sorted = listAudioFiles (files, folder.root.getChildFile ("IRs"));
    EXPECT_EQ (namesOf (sorted), juce::StringArray ({ "top.wav", "b.wav", "z.wav", "a.wav" }));
    // Without a base the folders do not count.
    EXPECT_EQ (namesOf (listAudioFiles (files, {})), juce::StringArray ({ "a.wav", "b.wav", "top.wav", "z.wav" }));
}

TEST (CabFiles, DisplayNamesDropTrackNumbers)
{
    const struct
    {
        const char* path;
        const char* tidy;
        const char* pretty;
    } cases[] = {
        { "/x/03 - Warm 1x12.wav", "Warm 1x12", "Warm 1x12" },
        { "/x/1984.wav", "1984", "1984" },
        { "/x/12-_ Bright.wav", "Bright", "Bright" },
        { "/x/07_Dark-Room.aif", "Dark-Room", "Dark Room" },
        { "/x/Plain_Name.wav", "Plain_Name", "Plain Name" },
        { "/x/4x12 V30.wav", "x12 V30", "x12 V30" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (tidyCabName (c.path), c.tidy) << c.path;
        EXPECT_EQ (prettyCabName (c.path), c.pretty) << c.path;
    }
}

//==============================================================================
// A table that offers files instead of slots, with a factory set and a user folder.
struct FileHost : ::testing::Test
{
    void SetUp() override
    {
        setenv ("TONEWELL_FACTORY_DIR", factory.root.getFullPathName().toRawUTF8(), 1);
        writeWav (factory.root.getChildFile ("IRs/Closed/02 red-giant.wav"), 0.5f);
        writeWav (factory.root.getChildFile ("IRs/Closed/01 small.wav"), 0.25f);
        writeWav (factory.root.getChildFile ("IRs/Open/wide.wav"), 0.75f);
        writeWav (factory.root.getChildFile ("other.wav"), 0.1f);
        factory.root.getChildFile ("sets").createDirectory();
        factory.root.getChildFile ("sets/MossdenAmp.txt")
            .replaceWithText ("# factory cabinets\n\nIRs/Open/wide.wav\nIRs/Closed/02 red-giant.wav\nIRs/Closed/01 small.wav\n"
                              "IRs/../other.wav\nirs/Open/wide.wav\nIRs/missing.wav\n");

        table = tonewell::mossden::channels();
        table.id = "filetest";
        table.channelParameterId = "filetest_channel";
        table.usesCabinetSlots = false;
        writePacksFor ("MossdenAmp", table);
        processor = makeProcessor (tonewell::mossden::product());
        user = userIrFolder (false);
        user.deleteRecursively();
        user.createDirectory();
    }

    void TearDown() override
    {
        unsetenv ("TONEWELL_FACTORY_DIR");
        user.deleteRecursively();
    }

    static void writeWav (const juce::File& file, float level)
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::AudioBuffer<float> buffer (1, 64);
        buffer.clear();
        buffer.setSample (0, 0, level);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), 48000.0, 1, 24, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }

    juce::ValueTree live() { return processor->getParameterTree().state; }

    TempFolder factory;
    Channels table;
    juce::File user;
    std::unique_ptr<tonewell::AmpProcessor> processor;
};

TEST_F (FileHost, TheListHoldsTheProductsFactorySetThenTheUsersFiles)
{
    writeWav (user.getChildFile ("mine/zeta.wav"), 0.3f);
    writeWav (user.getChildFile ("alpha.wav"), 0.2f);
    Rig rig (*processor, table);
    rig.scanUserCabs();

    EXPECT_EQ (rig.factoryCabCount, 3);
    EXPECT_EQ (namesOf (rig.cabFiles), juce::StringArray ({ "01 small.wav", "02 red-giant.wav", "wide.wav", "alpha.wav", "zeta.wav" }));
    EXPECT_EQ (rig.userCabName (0), "Closed");
    EXPECT_EQ (rig.userCabName (2), "Open");
    EXPECT_EQ (rig.userCabName (3), "");
    EXPECT_EQ (rig.defaultCabFileIndex(), 1); // "red-giant" once its number is gone
}

TEST_F (FileHost, TheUsersFilesAreListedOnceAndNeverAsPipes)
{
    // Links back into the folder would list its files again and again; a pipe named like
    // an IR would wait for a writer as soon as it is read.
    writeWav (user.getChildFile ("alpha.wav"), 0.2f);
    writeWav (user.getChildFile ("Room/room.wav"), 0.3f);
    ASSERT_TRUE (user.getChildFile ("Room").createSymbolicLink (user.getChildFile ("Room/again"), true));
    ASSERT_TRUE (user.createSymbolicLink (user.getChildFile ("up"), true));
    ASSERT_EQ (mkfifo (user.getChildFile ("pipe.wav").getFullPathName().toRawUTF8(), 0600), 0);

    Rig rig (*processor, table);
    rig.scanUserCabs();
    EXPECT_EQ (namesOf (rig.cabFiles), juce::StringArray ({ "01 small.wav", "02 red-giant.wav", "wide.wav", "alpha.wav", "room.wav" }));
}

TEST_F (FileHost, ApplyingTheCabinetImportsTheDefaultFile)
{
    Rig rig (*processor, table);
    rig.scanUserCabs();
    rig.snapshot();
    rig.applyCabinet();
    EXPECT_EQ (live().getProperty ("cab_ir_name").toString(), "02 red-giant");
    EXPECT_EQ (rig.userCabIndex(), 1);
    EXPECT_FALSE (rig.usesUserCab());
    EXPECT_NE (processor->irRegistryLookup (live().getProperty ("cab_ir_user").toString()), nullptr);
}

TEST_F (FileHost, ARenamedFileIsFoundByItsContent)
{
    writeWav (user.getChildFile ("Old Name.wav"), 0.6f);
    Rig rig (*processor, table);
    rig.scanUserCabs();
    ASSERT_TRUE (rig.importUserIr (juce::File (rig.cabFiles[3])));
    EXPECT_EQ (live().getProperty ("cab_ir_from").toString(), "Old Name.wav");

    user.getChildFile ("sub").createDirectory();
    ASSERT_TRUE (user.getChildFile ("Old Name.wav").moveFileTo (user.getChildFile ("sub/New Name.wav")));
    rig.scanUserCabs();
    EXPECT_EQ (rig.userCabIndex(), 3);
    EXPECT_TRUE (rig.usesUserCab());

    rig.applyCabinet();
    EXPECT_EQ (live().getProperty ("cab_ir_name").toString(), "New Name");
    EXPECT_EQ (live().getProperty ("cab_ir_from").toString(), "sub/New Name.wav");
    EXPECT_FALSE (rig.usesUserCab());
}

TEST_F (FileHost, AFileThatIsNoAudioIsNotImported)
{
    user.getChildFile ("fake.wav").replaceWithText ("not audio");
    Rig rig (*processor, table);
    const auto before = live().createCopy();
    EXPECT_FALSE (rig.importUserIr (user.getChildFile ("fake.wav")));
    EXPECT_FALSE (rig.importUserIr (user.getChildFile ("absent.wav")));
    EXPECT_TRUE (before.isEquivalentTo (live()));
}
} // namespace
