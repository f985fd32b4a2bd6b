// The stepped cabinet slider: its step count, the step it keeps when the list changes,
// where it goes for the current cabinet, and the CAB legend's value.
#include "AmpFixture.h"
#include "cabinet/Presets.h"
#include "console/CabinetSteps.h"
#include "products/MossdenProduct.h"

namespace
{
using tonewell::face::CabinetSteps;

TEST (CabinetSteps, FewerThanTwoCabinetsGiveATwoStepSliderThatCannotMove)
{
    for (int n : { 0, 1 })
    {
        EXPECT_EQ (CabinetSteps::countFor (n), 2) << n;
        EXPECT_FALSE (CabinetSteps::isEnabled (false, n)) << n;
        EXPECT_TRUE (CabinetSteps::isEnabled (true, n)) << n; // a fixed list always moves
    }
    EXPECT_EQ (CabinetSteps::countFor (5), 5);
    EXPECT_TRUE (CabinetSteps::isEnabled (false, 2));
}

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
    EXPECT_EQ (CabinetSteps::stepOf (1, 1.0f), 0);
}

struct MossdenCabinets : ::testing::Test
{
    void SetUp() override
    {
        amps_test::writePacksFor ("MossdenAmp", tonewell::mossden::channels());
        processor = amps_test::makeProcessor (tonewell::mossden::product());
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
    EXPECT_FLOAT_EQ (CabinetSteps::valueForCurrent (rig(), steps).value_or (-1.0f), 3.0f / 11.0f);
    EXPECT_FALSE (CabinetSteps::valueForCurrent (rig(), 1).has_value());

    amps_test::set (*processor, "cab_on", 1.0f);
    const auto& featured = cabir::Presets::top12 (2);
    ASSERT_GT (featured.size(), 3u);
    EXPECT_EQ (CabinetSteps::legendValue (rig(), -1), juce::String::fromUTF8 (featured[3].name.c_str()));

    amps_test::set (*processor, "cab_on", 0.0f);
    EXPECT_EQ (CabinetSteps::legendValue (rig(), -1), "OFF");
}
} // namespace
