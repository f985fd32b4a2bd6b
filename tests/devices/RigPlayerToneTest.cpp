// The rig player's tone sections: band banks, placed curve filters and the parallel path,
// designed when the player is prepared and again when a section's value moves.
#include "RigPlayerFixtures.h"
#include "ToneTestSupport.h"
#include "devices/RigPlayer.h"

#include <gtest/gtest.h>

using namespace vardo::rigplayer;
using rig_player_test::loadRig;
using rig_player_test::sweptRig;

namespace
{
Rig toneRig()
{
    Rig rig = sweptRig();

    Section bass;
    bass.name = "bass";
    bass.sweep = 10;
    bass.reference = "5";
    bass.placement = "pre";
    BandRange shelf;
    shelf.type = BandType::LowShelf;
    shelf.hz = 120.0;
    shelf.q = 0.7;
    shelf.rangeDb[0] = -12.0;
    shelf.rangeDb[1] = 12.0;
    bass.bands = { shelf };

    Section presence;
    presence.name = "presence";
    presence.placement = "post";
    presence.grid = { 100.0, 10000.0, 3 };
    presence.defaultValue = "bright";
    presence.positions.push_back ({ "bright", "", 0.0, 0.0, { 0.0, 0.0, 6.0 }, {}, 0.0, 0.0 });
    presence.positions.push_back ({ "flat", "", 1.0, 0.0, { 0.0, 0.0, 0.0 }, {}, 0.0, 0.0 });

    Blend blend;
    blend.name = "mix";
    blend.defaultValue = "half";
    blend.grid = { 20.0, 20000.0, 2 };
    blend.dry = { -6.0, -6.0 };
    blend.positions.push_back ({ "half", "", 0.0, -6.0, -6.0 });

    rig.sections = { bass, presence };
    rig.blends = { blend };
    return rig;
}

struct PreparedToneRig : ::testing::Test
{
    void SetUp() override
    {
        loadRig (player, toneRig());
        player.prepare (48000.0, 256, 2);
    }
    RigPlayer player;
};
} // namespace

TEST_F (PreparedToneRig, PrepareDesignsEverySection)
{
    // The bass control at its reference takes its place as a flat section.
    ASSERT_EQ (player.designedBands[0].size(), 1u);
    EXPECT_NEAR (tone_test::sectionDb (player.designedBands[0][0], 30.0, 48000.0), 0.0, 1e-9);
    EXPECT_TRUE (player.designedBands[1].empty());

    ASSERT_EQ (player.placedFirs[1].size(), 1024u);
    EXPECT_FALSE (player.placedFirOff[1].load());
    EXPECT_NEAR (tone_test::firDb (player.placedFirs[1], 10000.0, 48000.0), 6.0, 0.3);
    EXPECT_TRUE (player.placedFirs[0].empty());
    EXPECT_TRUE (player.placedFirOff[0].load());

    EXPECT_TRUE (player.parallelOn.load());
    EXPECT_FALSE (player.parallelFirOff.load());
    EXPECT_NEAR (player.parallelGains[0].load(), 0.5012f, 1e-4f);
    EXPECT_NEAR (player.parallelGains[1].load(), 0.5012f, 1e-4f);
}

TEST_F (PreparedToneRig, MovingASectionRebuildsItsBank)
{
    ASSERT_TRUE (player.setControlLabel ("bass", "10"));
    ASSERT_EQ (player.designedBands[0].size(), 1u);
    EXPECT_NEAR (tone_test::sectionDb (player.designedBands[0][0], 20.0, 48000.0), 12.0, 0.2);
    EXPECT_GE (player.pendingBank[0].load(), 0) << "the new set waits for the audio path";

    ASSERT_TRUE (player.setControlLabel ("bass", "0"));
    EXPECT_NEAR (tone_test::sectionDb (player.designedBands[0][0], 20.0, 48000.0), -12.0, 0.2);

    // A flat curve switches the placed filter off instead of loading an identity.
    ASSERT_TRUE (player.setControlLabel ("presence", "flat"));
    EXPECT_TRUE (player.placedFirs[1].empty());
    EXPECT_TRUE (player.placedFirOff[1].load());
    EXPECT_FALSE (player.setControlLabel ("presence", "missing"));
}

// A new match record keeps the lag offset when the reference still anchors it, and a
// different rig starts from none.
TEST (RigPlayerMatches, AdoptionKeepsOrDropsTheLagAnchor)
{
    RigPlayer player;
    RigMatches first;
    first.reference = "a.nam";
    first.lags = { { "a.nam", 10 }, { "b.nam", 14 } };
    player.loadKey = "rig:one";
    player.adoptMatches (first, true);
    player.lagShift = 7;

    // The same facts again change nothing.
    player.adoptMatches (first, false);
    EXPECT_EQ (player.lagShift, 7);

    // Lags moved as a whole: re-anchored on the reference.
    RigMatches moved = first;
    moved.lags = { { "a.nam", 3 }, { "b.nam", 7 } };
    moved.reference = "b.nam";
    player.adoptMatches (moved, true);
    EXPECT_EQ (player.lagShift, 4);

    // A measurement that names the reference at another rate cannot anchor.
    RigMatches measured = moved;
    measured.reference = "a.nam";
    measured.lagRate = 44100.0;
    player.adoptMatches (measured, false);
    EXPECT_EQ (player.lagShift, 0);

    player.lagShift = 5;
    player.loadKey = "rig:two";
    player.adoptMatches (first, true);
    EXPECT_EQ (player.lagShift, 0);

    // Shifts beyond the alignment range are dropped.
    RigMatches far = first;
    far.reference = "z.nam";
    far.lags = { { "a.nam", -5000 } };
    player.lagShift = 0;
    player.matchedReference = "a.nam";
    player.adoptMatches (far, false);
    EXPECT_EQ (player.lagShift, 0);
}
