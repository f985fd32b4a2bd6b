// The three dashboard amps' records: what their descriptors hold, one record however many
// threads ask first, and the worlds their factories make.
#include "processor/AmpProcessor.h"
#include "products/ProductSpec.h"
#include "products/WherryProducts.h"

#include <gtest/gtest.h>

#include <thread>

namespace tonewell::brasslark::test
{
// First in the file: no other test has built the record yet.
TEST (WherryRecords, ManyThreadsAskingFirstShareOneRecord)
{
    // Each thread writes only its own slot and the slots are read after every join, so the array
    // needs no lock.
    const Product* seen[8] = {};
    std::vector<std::thread> threads;
    // The index is captured by value; by reference, the threads would read it while the loop
    // changes it.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back ([&seen, i] { seen[i] = &copperwren::product(); });
    for (auto& t : threads)
        t.join();
    for (const auto* record : seen)
    {
        EXPECT_EQ (record, seen[0]);
        EXPECT_EQ (record->spec, seen[0]->spec);
    }
}
TEST (WherryRecords, DescriptorsHoldEachProductsOwnValues)
{
    struct Row
    {
        const Product& record;
        const char* name;
        const char* variable;
        const char* worldLabel;
        const char* world;
        int look, gears;
        const char* driveCaption;
        const char* inputLabel;
        bool emblemPicture, shadow;
    };
    // Only the first of the three view labels differs between products. TinFinch is the one with
    // neither emblem picture nor shadow, CopperWren the one with its own captions.
    const Row rows[] = {
        { brasslark::product(), "BrassLarkAmp", "BRASSLARK_ART_DIR", "Plains (GPU)", "Plains", 0, 2, "DRIVE", "INPUT", true, true },
        { tinfinch::product(), "TinFinchAmp", "TINFINCH_ART_DIR", "Ice (GPU)", "Ice", 1, 3, "DRIVE", "INPUT", false, false },
        { copperwren::product(), "CopperWrenAmp", "COPPERWREN_ART_DIR", "Titan (GPU)", "Titan", 2, 3, "GAIN", "IN", true, true },
    };
    for (const auto& r : rows)
    {
        // Stops the test here, as the next line dereferences the pointer.
        ASSERT_NE (r.record.spec, nullptr) << r.name;
        const auto& spec = *r.record.spec;
        EXPECT_STREQ (r.record.name, r.name);
        EXPECT_STREQ (spec.name, r.name);
        EXPECT_STREQ (spec.artVariable, r.variable);
        EXPECT_EQ (spec.viewModeLabels, juce::StringArray (r.worldLabel, "1993 (CPU)", "Still")) << r.name;
        EXPECT_STREQ (spec.driveCaption, r.driveCaption);
        EXPECT_STREQ (spec.inputLabel, r.inputLabel);
        EXPECT_EQ (spec.emblemPicture, r.emblemPicture) << r.name;
        // A product without a shadow is marked by a fully transparent colour, not by a separate
        // flag.
        EXPECT_EQ (spec.shadowColour.getAlpha() != 0, r.shadow) << r.name;
        EXPECT_EQ (spec.firstScreen, 3);
        EXPECT_FALSE (spec.channelNamesInHeader);
        EXPECT_STREQ (r.record.inputZeroKey, "wherry_input_zero");
        ASSERT_TRUE (spec.makeWorld) << r.name;
        const auto world = spec.makeWorld();
        EXPECT_STREQ (world->name(), r.world);
        EXPECT_EQ (world->cpuLook(), r.look);
        EXPECT_EQ (world->gearCount(), r.gears) << r.name;
        EXPECT_DOUBLE_EQ (world->paceTau(), 0.45);
        // The first world is still alive at this point, so the second cannot have been given the
        // same address by reuse.
        EXPECT_NE (spec.makeWorld().get(), world.get()); // each call a new world
    }
    // The titan world's own speeds, doubled by TURBO; gears beyond its count are its last.
    const auto titan = brasslark::titan()();
    // Gears count from 1 here. Gear 9 is taken as 3, whose 8.6 doubles to 17.2, and gear 0 as 1,
    // whose 2.4 doubles to 4.8.
    EXPECT_FLOAT_EQ (titan->speedFor (2, false), 5.0f);
    EXPECT_FLOAT_EQ (titan->speedFor (9, true), 17.2f);
    EXPECT_FLOAT_EQ (titan->speedFor (0, true), 4.8f);
    // Settling puts the pace straight at its goal, 2 x 5.0 = 10, with no steps run in between.
    titan->settle (2, true);
    EXPECT_FLOAT_EQ (titan->pace(), 10.0f);
    // No GL context is made in this test. The build has to report failure and leave a text that
    // says why.
    EXPECT_FALSE (titan->buildGl());
    EXPECT_FALSE (titan->glError().empty());
}

} // namespace tonewell::brasslark::test
