// The stepped cabinet slider: its step count, the step it keeps when the list changes,
// where it goes for the current cabinet, and the CAB legend's value.
#include "AmpFixture.h"
#include "cabinet/Presets.h"
#include "console/CabinetSteps.h"
#include "products/CabFiles.h"
#include "products/MossdenProduct.h"

namespace
{
using tonewell::face::CabinetSteps;

// A step's value is step / (steps - 1), as the cases below show. Two steps as the minimum keep
// that divisor at 1 or more, even for an empty list.
TEST (CabinetSteps, FewerThanTwoCabinetsGiveATwoStepSliderThatCannotMove)
{
    for (int n : { 0, 1 })
    {
        EXPECT_EQ (CabinetSteps::countFor (n), 2) << n;
        EXPECT_FALSE (CabinetSteps::isEnabled (false, n)) << n;
        EXPECT_TRUE (CabinetSteps::isEnabled (true, n)) << n; // a fixed list always moves
    }
    EXPECT_EQ (CabinetSteps::countFor (5), 5);
    // Two cabinets are the smallest list that can be stepped through without being fixed.
    EXPECT_TRUE (CabinetSteps::isEnabled (false, 2));
}

// The old value becomes a step, the step is limited to the new last step and then turned back into
// a value. For 5, 0.5, 9: 0.5 * 4 = step 2, and 2 / 8 = 0.25. For 5, 0.6, 5: 0.6 * 4 = 2.4,
// nearest step 2, and 2 / 4 = 0.5.
TEST (CabinetSteps, AChangedListKeepsTheStepClampedToTheNewCount)
{
    struct Case
    {
        int oldSteps;
        float value;
        int newSteps;
        float kept;
    };
    const std::vector<Case> cases {
        { 5, 1.0f, 3, 1.0f },   // step 4 of 5 -> the last of 3, step 2
        { 5, 0.25f, 3, 0.5f },  // step 1 stays step 1
        { 5, 0.5f, 9, 0.25f },  // step 2 of 9
        { 2, 1.0f, 5, 0.25f },  // step 1 of 5
        { 1, 1.0f, 4, 0.0f },   // a slider below two steps stood at 0
        { 5, 0.6f, 5, 0.5f },   // a value between steps is taken at the nearest step
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (CabinetSteps::keptValue (c.oldSteps, c.value, c.newSteps), c.kept)
            << c.oldSteps << " " << c.value << " " << c.newSteps;
    EXPECT_EQ (CabinetSteps::stepOf (5, 1.0f), 4);
    // With a single step there is no range to divide, so even a value of 1 means step 0.
    EXPECT_EQ (CabinetSteps::stepOf (1, 1.0f), 0);
}

// An amp with drawn cabinets, for the case where slider and legend read the rig's cabinet slot
// rather than a list of files.
struct MossdenCabinets : ::testing::Test
{
    void SetUp() override
    {
        amps_test::writePacksFor ("MossdenAmp", tonewell::mossden::channels());
        processor = amps_test::makeProcessor (tonewell::mossden::product());
        // The empty callback takes the synthesis requests, so moving between slots needs no
        // impulse response.
        rig().requestCabSynth = [] (const cabir::State&) {};
    }

    tonewell::channels::Rig& rig() { return amps_test::engineOf (*processor).rig; }

    std::unique_ptr<tonewell::AmpProcessor> processor;
};

TEST_F (MossdenCabinets, TheSliderAndLegendFollowTheCabinetSlot)
{
    const int steps = CabinetSteps::countFor (CabinetSteps::cabinetCount (rig()));
    ASSERT_EQ (steps, 12);

    rig().setCabinetIndex (3);
    // Twelve steps have eleven gaps, so slot 3 lies at 3 / 11. A missing value would become -1,
    // which no slider position can equal, and the comparison would fail.
    EXPECT_FLOAT_EQ (CabinetSteps::valueForCurrent (rig(), steps).value_or (-1.0f), 3.0f / 11.0f);
    // A one-step slider has no position to give, so the result is empty rather than 0.
    EXPECT_FALSE (CabinetSteps::valueForCurrent (rig(), 1).has_value());

    amps_test::set (*processor, "cab_on", 1.0f);
    const auto& featured = cabir::Presets::top12 (2);
    ASSERT_GT (featured.size(), 3u);
    // The step is passed as -1 and the name still appears: for drawn cabinets it comes from the
    // rig's slot. With user files the step decides, as the file tests below show.
    EXPECT_EQ (CabinetSteps::legendValue (rig(), -1), juce::String::fromUTF8 (featured[3].name.c_str()));

    amps_test::set (*processor, "cab_on", 0.0f);
    EXPECT_EQ (CabinetSteps::legendValue (rig(), -1), "OFF");

    // Stepping the slider takes the slot and switches the cabinet back on.
    EXPECT_TRUE (CabinetSteps::stepTo (rig(), 5));
    EXPECT_EQ (rig().cabinetIndex(), 5);
    EXPECT_TRUE (rig().cabOn());
    EXPECT_EQ (CabinetSteps::legendValue (rig(), -1), juce::String::fromUTF8 (featured[5].name.c_str()));
}
} // namespace

namespace
{
// A table that offers the user's impulse-response files instead of drawn cabinets.
struct FileCabinets : ::testing::Test
{
    void SetUp() override
    {
        table = tonewell::mossden::channels();
        table.id = "filetest";
        table.channelParameterId = "filetest_channel";
        // This flag makes the rig count and step through the user's files instead of the cabinet
        // slots.
        table.usesCabinetSlots = false;
        amps_test::writePacksFor ("MossdenAmp", table);
        processor = amps_test::makeProcessor (tonewell::mossden::product());
        user = tonewell::channels::userIrFolder (false);
        // The folder is emptied first, so that files left by another test cannot change the counts
        // or the order.
        user.deleteRecursively();
        user.createDirectory();
    }

    void TearDown() override { user.deleteRecursively(); }

    // Writes a mono 24-bit file of 64 samples at 48 kHz, silent but for a 0.5 impulse at the
    // start. The writer owns the stream and completes the file when it is destroyed on return, so
    // scan after this call.
    void writeWav (const char* name)
    {
        juce::AudioBuffer<float> buffer (1, 64);
        buffer.clear();
        buffer.setSample (0, 0, 0.5f);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (user.getChildFile (name)), 48000.0, 1, 24, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }

    tonewell::channels::Channels table;
    juce::File user;
    std::unique_ptr<tonewell::AmpProcessor> processor;
};

TEST_F (FileCabinets, OneFileCannotBeSteppedThroughAndShowsOnlyItsName)
{
    writeWav ("01-Crunch_Box.wav");
    tonewell::channels::Rig rig (*processor, table);
    // A rig lists files found by a scan, so the scan follows the writing.
    rig.scanUserCabs();
    const int n = CabinetSteps::cabinetCount (rig);
    ASSERT_EQ (n, 1);
    EXPECT_FALSE (CabinetSteps::isEnabled (false, n));
    // Step 0 exists, yet stepping is refused because a single file leaves nowhere to go.
    EXPECT_FALSE (CabinetSteps::stepTo (rig, 0));

    amps_test::set (*processor, "cab_on", 1.0f);
    // The name is tidied for display: the leading "01-" and the extension are dropped and the
    // underscore becomes a space. It follows the slider's step, since no file has been chosen yet.
    EXPECT_EQ (CabinetSteps::legendValue (rig, 0), "Crunch Box");
    EXPECT_EQ (CabinetSteps::legendValue (rig, 1), "");  // past the list
    EXPECT_EQ (CabinetSteps::legendValue (rig, -1), ""); // no slider
    EXPECT_FALSE (CabinetSteps::valueForCurrent (rig, 2).has_value()); // no user cabinet chosen yet
}

TEST_F (FileCabinets, SteppingLoadsTheFileAndTheSliderFollowsIt)
{
    for (const char* name : { "a.wav", "b.wav", "c.wav" })
        writeWav (name);
    tonewell::channels::Rig rig (*processor, table);
    rig.scanUserCabs();
    ASSERT_EQ (CabinetSteps::cabinetCount (rig), 3);
    // Starts with the cabinet off, so that cabOn below proves that stepping switched it on.
    amps_test::set (*processor, "cab_on", 0.0f);

    EXPECT_TRUE (CabinetSteps::stepTo (rig, 1));
    EXPECT_EQ (rig.userCabIndex(), 1);
    EXPECT_TRUE (rig.cabOn());
    // File 1 of three lies at 1 / (3 - 1) = 0.5, and stepOf turns 0.5 back into step 1, which is
    // "b".
    EXPECT_FLOAT_EQ (CabinetSteps::valueForCurrent (rig, 3).value_or (-1.0f), 0.5f);
    EXPECT_EQ (CabinetSteps::legendValue (rig, CabinetSteps::stepOf (3, 0.5f)), "b");
}
} // namespace
