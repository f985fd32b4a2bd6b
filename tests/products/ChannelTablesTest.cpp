/*
 * Checks the fixed channel tables of five products as plain data, without making a processor. One
 * test walks all the tables and holds them to common rules on ids, cabinets and paired channels,
 * which the code reading them can then take for granted. The others check how channel numbers are
 * clamped and paired, pin chosen rows to exact values, and check the cabinet list. In a paired
 * table, channels 0 and 1, 2 and 3 and so on share a capture and differ in their boost state.
 */
#include "products/MossdenProduct.h"
#include "products/SolvaneProduct.h"
#include "products/WherryProducts.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using tonewell::channels::Channels;

// Holds a function instead of a table, so no table is built before a test asks for it and the test
// can call it twice to compare addresses.
struct TableCase
{
    const char* product;
    const Channels& (*table)();
    // Three products share the id "wherry", and with it the parameter id "wherry_channel", so the
    // id alone does not tell products apart.
    const char* id;
    size_t size;
    bool pairs;
    int defaultChannel;
};

const TableCase tableCases[] = {
    { "Mossden", tonewell::mossden::channels, "mossden", 4, false, 0 },
    { "BrassLark", tonewell::brasslark::channels, "wherry", 4, true, 0 },
    { "TinFinch", tonewell::tinfinch::channels, "wherry", 6, true, 0 },
    { "CopperWren", tonewell::copperwren::channels, "wherry", 6, true, 0 },
    { "Solvane", tonewell::solvane::channels, "solvane", 2, false, 1 },
};
} // namespace

TEST (ChannelTables, EveryTableKeepsTheRulesReadersRelyOn)
{
    for (const auto& c : tableCases)
    {
        SCOPED_TRACE (c.product);
        const auto& t = c.table();
        EXPECT_STREQ (t.id, c.id);
        EXPECT_EQ (juce::String (t.channelParameterId), juce::String (c.id) + "_channel");
        EXPECT_STREQ (t.defaultCabinet, "red-giant");
        // Stops the test on a wrong size, before the rows are read.
        ASSERT_EQ (t.entries.size(), c.size);
        EXPECT_EQ (t.pairs, c.pairs);
        EXPECT_EQ (t.defaultChannel, c.defaultChannel);
        EXPECT_TRUE (t.usesCabinetSlots);
        EXPECT_EQ (t.cabinets.size(), 12u);
        EXPECT_TRUE (t.extraIds.empty());

        for (size_t i = 0; i < t.entries.size(); ++i)
        {
            const auto& e = t.entries[i];
            EXPECT_STREQ (e.reverbType, "Plate");
            EXPECT_TRUE (e.reverbMix.has_value());
            EXPECT_FALSE (e.blend.has_value());
            // The cabinet is an index into the table's own list, so with twelve cabinets it must
            // lie between 0 and 11.
            EXPECT_GE (e.cabinet, 0);
            EXPECT_LT ((size_t) e.cabinet, t.cabinets.size());
            if (t.pairs)
            {
                // Clearing the lowest bit gives the even twin: 5 becomes 4, and 4 stays 4.
                const auto& even = t.entries[i & ~size_t (1)];
                EXPECT_STREQ (e.capture, even.capture);
                EXPECT_STREQ (e.boostLabel, "Boost");
                EXPECT_STREQ (e.boostState, (i % 2 == 0) ? "off" : "on");
            }
            else
            {
                EXPECT_EQ (e.boostLabel, nullptr);
            }
        }

        // The same table on every call: all processors of a product share it.
        EXPECT_EQ (&c.table(), &t);
    }
}

TEST (ChannelTables, ChannelNumbersAreClampedAndPairsReadTheirEvenTwin)
{
    const auto& tinFinch = tonewell::tinfinch::channels();
    EXPECT_EQ (tinFinch.clamp (-1), 0);
    EXPECT_EQ (tinFinch.clamp (6), 5);
    EXPECT_EQ (tinFinch.pairIndex (5), 4);
    EXPECT_STREQ (tinFinch.entries[5].name, "Hi-Gain Turbo");
    // The delay mix is looked up through the even twin, so channel 5 takes the value in row 4.
    EXPECT_EQ (tinFinch.entries[(size_t) tinFinch.pairIndex (5)].delayMix, 0.0f);
    // The number is clamped before it is paired: 99 becomes 5, then 4.
    EXPECT_EQ (tinFinch.pairIndex (99), 4);

    const auto& mossden = tonewell::mossden::channels();
    EXPECT_EQ (mossden.pairIndex (3), 3); // no pairs: every channel is its own
}

TEST (ChannelTables, ProductTablesHoldTheirRows)
{
    const auto& brassLark = tonewell::brasslark::channels();
    EXPECT_STREQ (brassLark.entries[1].name, "Crunch Turbo");
    EXPECT_STREQ (brassLark.entries[2].capture, "ir-x-ch2-poweramp-67e9");
    // The mix is optional and must hold a value to be read this way. Exact comparison works
    // because whole numbers of this size have an exact float form.
    EXPECT_EQ (*brassLark.entries[3].reverbMix, 30.0f);

    const auto& mossden = tonewell::mossden::channels();
    EXPECT_STREQ (mossden.entries[2].capture, "x88-ir-crunch-2abb");
    EXPECT_EQ (*mossden.entries[2].reverbMix, 12.0f);
    EXPECT_EQ (mossden.entries[1].delayMix, 8.0f);
    EXPECT_FALSE (mossden.entries[1].hot);
    EXPECT_TRUE (mossden.entries[2].hot);
    EXPECT_TRUE (mossden.entries[3].hot);

    // The high-gain pair is hot on both twins, the others on neither.
    const auto& copperWren = tonewell::copperwren::channels();
    // With six rows, only 4 and 5, the last pair, are expected to be hot.
    for (size_t i = 0; i < copperWren.entries.size(); ++i)
        EXPECT_EQ (copperWren.entries[i].hot, i >= 4) << i;

    // A default of 0 is not the same as none: CopperWren holds the value 0, while BrassLark holds
    // no value at all.
    EXPECT_EQ (tonewell::copperwren::channels().boostLevelDefault, std::optional<float> (0.0f));
    EXPECT_FALSE (tonewell::brasslark::channels().boostLevelDefault.has_value());

    const auto& solvane = tonewell::solvane::channels();
    // The fixed parameters are checked by position, so their order counts as well as their values.
    ASSERT_EQ (solvane.fixedParameters.size(), 2u);
    EXPECT_EQ (solvane.fixedParameters[0].id, "comp_present");
    EXPECT_EQ (solvane.fixedParameters[0].value, 1.0f);
    EXPECT_EQ (solvane.fixedParameters[1].id, "preamp_boost");
    EXPECT_EQ (solvane.fixedParameters[1].value, 0.0f);
    EXPECT_STREQ (solvane.entries[1].capture, "guitar-butler-dirty-e2fe");
    EXPECT_FALSE (solvane.entries[0].hot || solvane.entries[1].hot);
}

TEST (ChannelTables, TopCabinetsAreTwelveInSlotOrderAndFreshEachCall)
{
    const auto first = tonewell::channels::topCabinets();
    auto second = tonewell::channels::topCabinets();
    ASSERT_EQ (first.size(), 12u);
    EXPECT_STREQ (first.front().id, "top12-01-4x12-selfish-gene");
    EXPECT_STREQ (first[5].id, "top12-06-2x12-red-spot");
    EXPECT_STREQ (first.back().id, "top12-12-4x12-superstring");
    for (const auto& cabinet : first)
    {
        EXPECT_TRUE (cabinet.horn);
        EXPECT_EQ (cabinet.box, nullptr);
        EXPECT_EQ (cabinet.micB, nullptr);
    }

    // Shortening one returned list must not shorten the next, which shows that callers get their
    // own list and may change it.
    second.pop_back();
    EXPECT_EQ (tonewell::channels::topCabinets().size(), 12u);
}
