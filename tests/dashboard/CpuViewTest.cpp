/*
 * Draws the CPU landscape under a hand-moved clock and checks its geometry, motion, palette use,
 * terrain and exact frames. The drawing tests set a rig's inputs, render, then read the view's
 * fields. The time of day passed at construction picks the terrain, while the moving clock drives
 * the motion. With both under the test's control, equal inputs must give equal pixels, which the
 * frame comparisons and pinned hashes rely on.
 */
#include "dashboard/CpuPalette.h"
#include "dashboard/CpuView.h"

#include "SamePixels.h"

#include <gtest/gtest.h>

#include <set>

namespace tonewell::brasslark
{
namespace
{
// A view over a clock the test moves by hand, seeded at a fixed time of day.
struct ViewRig
{
    // The first lambda reads the clock through this, so a rig must stay where it was built: a
    // copied view would go on reading the old rig's clock.
    explicit ViewRig (double dayTime = 41000.0)
        : view ({ [this] { return now; }, [dayTime] { return dayTime; } })
    {
    }

    void frame (bool advance = true) { view.render (in, advance); }

    double now = 100.0;
    // In order: width, height, render scale and look; gear, turbo, hold and steer keep their
    // defaults. Declared before the view, as is the clock, so both have values when the view is
    // constructed.
    CpuView::Inputs in { 300, 100, 1.0f, 0 };
    CpuView view;
};

TEST (CpuView, FrameFollowsTheComponentHeightAndRenderScale)
{
    struct Case
    {
        int height;
        float scale;
        int H, W, horizon, skyRows, hazeRows;
    };
    // Height 400 at scale 0.5 gives 200 rows with the horizon at 100; 101 becomes 100, and 40 and
    // 0 are raised to 50. The frame's width follows its height, not the component's width of 300.
    const Case cases[] = {
        { 100, 1.0f, 100, 534, 50, 49, 20 }, { 40, 1.0f, 50, 268, 25, 24, 10 }, { 101, 1.0f, 100, 534, 50, 49, 20 },
        { 400, 0.5f, 200, 1070, 100, 99, 40 }, { 0, 1.0f, 50, 268, 25, 24, 10 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.height);
        ViewRig rig;
        rig.in.height = c.height;
        rig.in.renderScale = c.scale;
        rig.frame (false);
        const auto& v = rig.view;
        EXPECT_EQ (v.H, c.H);
        EXPECT_EQ (v.W, c.W);
        EXPECT_EQ (v.horizon, c.horizon);
        EXPECT_EQ (v.skyRows, c.skyRows);
        EXPECT_EQ (v.hazeRows, c.hazeRows);
        EXPECT_DOUBLE_EQ (v.unit, c.H / 200.0);
        EXPECT_EQ (v.image.getWidth(), c.W);
        EXPECT_EQ (v.image.getHeight(), c.H);
    }
}

TEST (CpuView, PlanetsStayRoundOnAnyAspect)
{
    ViewRig rig;
    rig.in = { 1068, 100, 1.0f, 1 };
    rig.frame (false);
    EXPECT_DOUBLE_EQ (rig.view.aspect, 10.68);
    // The component is twice as wide as 5.34 to 1, so the stretch is one half. With height 0,
    // below, there is no ratio to form and it falls back to 1.
    EXPECT_DOUBLE_EQ (rig.view.stretch, 5.34 / 10.68);
    rig.in.height = 0;
    rig.frame (false);
    EXPECT_DOUBLE_EQ (rig.view.stretch, 1.0);
}

TEST (CpuView, SameClockDrawsTheSameFrame)
{
    for (const int look : { 0, 1, 2 })
    {
        SCOPED_TRACE (look);
        ViewRig a, b;
        a.in.look = b.in.look = look;
        a.frame (false);
        // A juce::Image assigned plainly shares its pixels, so without the deep copy the next
        // render could change both sides of the comparison.
        const auto first = a.view.image.createCopy();
        a.frame (false);
        EXPECT_TRUE (testsupport::samePixels (first, a.view.image));
        b.frame (false);
        EXPECT_TRUE (testsupport::samePixels (first, b.view.image));

        // An hour is 65543 ticks, which wraps to 7 in the 15-bit seed, so even a nearby seed must
        // change the picture. A shift of exactly 32768 ticks, about half an hour, would give the
        // same seed.
        ViewRig otherDay (41000.0 + 3600.0);
        otherDay.in.look = look;
        otherDay.frame (false);
        EXPECT_FALSE (testsupport::samePixels (first, otherDay.view.image));
    }
}

TEST (CpuView, GearTurboAndHoldSetTheSpeed)
{
    // Gear 0 counts as gear 1, turbo takes gear 7 from 16 to 32, and hold wins over turbo.
    EXPECT_EQ (CpuView::targetSpeed (0, false, false), 2);
    EXPECT_EQ (CpuView::targetSpeed (1, false, false), 2);
    EXPECT_EQ (CpuView::targetSpeed (3, false, false), 10);
    EXPECT_EQ (CpuView::targetSpeed (7, false, false), 16);
    EXPECT_EQ (CpuView::targetSpeed (7, true, false), 32);
    EXPECT_EQ (CpuView::targetSpeed (4, true, true), 0);

    ViewRig rig;
    rig.in.gear = 4;
    rig.in.turbo = true;
    rig.frame();
    // Five seconds in steps of 0.05 s leave the speed time to settle; each step stays below the
    // 0.1 s limit on a frame, so no time is lost.
    for (int i = 0; i < 100; ++i)
    {
        rig.now += 0.05;
        rig.frame();
    }
    EXPECT_NEAR (rig.view.speed, 32, 0.01);
    rig.in.hold = true;
    for (int i = 0; i < 100; ++i)
    {
        rig.now += 0.05;
        rig.frame();
    }
    EXPECT_NEAR (rig.view.speed, 0, 0.01);
}

TEST (CpuView, MovesOnlyWhenAdvancedAndByAtMostATenthOfASecond)
{
    ViewRig rig;
    rig.in.steer = 1.0f;
    rig.frame();
    const double forward = rig.view.forward, lateral = rig.view.lateral;
    rig.now += 0.05;
    // Drawing without advancing must not use up the elapsed time either: the next advancing frame
    // still moves by the full 0.05 s, 4.8 units sideways.
    rig.frame (false);
    EXPECT_EQ (rig.view.forward, forward);
    EXPECT_EQ (rig.view.lateral, lateral);

    rig.frame(); // picks up the 0.05 s
    EXPECT_NEAR (rig.view.lateral - lateral, 0.05 * 96, 1.0e-9); // 6 cells a second sideways
    const double before = rig.view.lateral;
    // Both limits at once: steer 3 counts as 1 and 5 s as 0.1 s, giving 9.6 units where unlimited
    // input would give 1440.
    rig.in.steer = 3.0f;
    rig.now += 5.0;
    rig.frame();
    EXPECT_NEAR (rig.view.lateral - before, 0.1 * 96, 1.0e-9);
    EXPECT_GT (rig.view.forward, forward);
}

TEST (CpuView, SkyHazeAndTerrainUseTheirPaletteRanges)
{
    struct Case
    {
        int look;
        int terrainLow, terrainHigh;
    };
    for (const Case c : { Case { 0, 98, 161 }, Case { 1, 0, 63 }, Case { 2, 98, 193 } })
    {
        SCOPED_TRACE (c.look);
        ViewRig rig;
        rig.in.look = c.look;
        rig.frame (false);
        const auto& v = rig.view;
        for (int x = 0; x < v.W; ++x)
        {
            // The frame is stored row by row, one palette index a pixel; this is the bottom row,
            // where only terrain may show.
            const int bottom = v.frame[(size_t) ((v.H - 1) * v.W + x)];
            EXPECT_TRUE (bottom >= c.terrainLow && bottom <= c.terrainHigh) << "column " << x << " index " << bottom;
        }
        if (c.look != 0) // the plains' ridges reach down over the horizon
        {
            EXPECT_EQ (v.frame[(size_t) ((v.horizon - 1) * v.W)], 97);
        }
        // The set reduces the top row to its distinct indices, so a wrong one is reported once,
        // not for each column.
        std::set<int> ceiling;
        for (int x = 0; x < v.W; ++x)
            ceiling.insert (v.frame[(size_t) x]);
        for (const int index : ceiling)
            EXPECT_TRUE (index >= 64 && index <= 95) << index;
        if (c.look == 1) // space: every cloud shade is black
        {
            for (int k = 64; k < 96; ++k)
                EXPECT_EQ (v.palette[(size_t) k], 0xff000000u);
        }
    }
}

TEST (CpuView, TitanSeaIsFlatAndTheLandRisesAboveIt)
{
    const auto t = CpuTerrain::generate (2, CpuTerrain::timerTicks (41000.0));
    int low = 255, atSea = 0;
    for (const auto h : t.heights)
    {
        low = std::min (low, (int) h);
        atSea += h == 128 ? 1 : 0;
    }
    EXPECT_EQ (low, 128);
    // Bounded on both sides: over a quarter of the cells must be sea, yet more than 1000 must rise
    // above it, which rules out a wholly flat map.
    EXPECT_GT (atSea, CpuTerrain::cells / 4);
    EXPECT_LT (atSea, CpuTerrain::cells - 1000);
}

TEST (CpuView, PalettesAndSeed)
{
    const auto ice = cpuPalette (1);
    const uint32_t spot[] = { 0xff090604u, 0xff3c241bu, 0xff6f4332u, 0xffa26149u, 0xffd58060u, 0xffff9f77u };
    for (int s = 0; s < 6; ++s)
        EXPECT_EQ (ice[(size_t) (242 + s)], spot[s]) << s;
    EXPECT_EQ (ice[97], 0xff96abccu);
    EXPECT_EQ (cpuPalette (0)[97], 0xffc48759u);
    const auto titan = cpuPalette (2);
    EXPECT_EQ (titan[96], 0xffffffffu);
    EXPECT_EQ (titan[243], 0xffa67a4fu);
    EXPECT_EQ (titan[250], 0xff000000u);

    EXPECT_EQ (CpuTerrain::timerTicks (0.0), 0u);
    EXPECT_EQ (CpuTerrain::timerTicks (1.0), 18u);      // 18.2 ticks a second
    // The tick count is kept to 15 bits: 65543 less twice 32768 leaves 7.
    EXPECT_EQ (CpuTerrain::timerTicks (3600.0), 65543u & 0x7fffu);
}
// The indexed frames of a fixed time of day, pinned: any change to the generation or the
// drawing shows here.
TEST (CpuView, PinnedFramesForAFixedSeed)
{
    // Each byte is mixed in before the multiplication, so order counts as well as value, and the
    // unsigned overflow wraps by definition. The pinned numbers hold only for these two constants.
    const auto hash = [] (const std::vector<uint8_t>& bytes) {
        uint64_t h = 1469598103934665603ull;
        for (const auto b : bytes)
            h = (h ^ b) * 1099511628211ull;
        return h;
    };
    std::vector<uint64_t> hashes;
    for (const int look : { 0, 1, 2 })
    {
        ViewRig rig;
        rig.in.look = look;
        rig.in.gear = 3;
        rig.in.steer = 0.4f;
        rig.frame();
        for (int i = 0; i < 10; ++i)
        {
            rig.now += 0.04;
            rig.frame();
        }
        // Hashes palette indices, not colours, so a changed palette entry does not show here.
        hashes.push_back (hash (rig.view.frame));
    }
    EXPECT_EQ (hashes, (std::vector<uint64_t> { 14286305340747404411ull, 580671775312288059ull, 7304484580841830919ull }));
}
} // namespace
} // namespace tonewell::brasslark
