// The frame's light terms from the view.
#include "solvane/world/FrameLights.h"
#include "solvane/world/SolvaneView.h"

#include <gtest/gtest.h>

using namespace tonewell::solvane;

// Feeds a SolvaneView into frameLights and checks the FrameLights it fills: palette and sun terms
// blended by the storm's ease, bolt strengths from their ages, and a bounding centre and radius
// for a bolt's channel. The view is state as well as input, because a changed flash count makes
// frameLights write the view's transition. Calls on one view therefore depend on their order.
TEST (FrameLights, PaletteAndSunFollowTheStormFromCleanToDirty)
{
    SolvaneView view;
    FrameLights clean, dirty, half;
    view.stormEase = 0.0;
    frameLights (clean, view);
    view.stormEase = 1.0;
    frameLights (dirty, view);
    view.stormEase = 0.5;
    frameLights (half, view);
    EXPECT_EQ (clean.palette[0], (std::array<float, 3> { 0.97f, 0.66f, 0.38f }));
    EXPECT_EQ (dirty.palette[0], (std::array<float, 3> { 0.54f, 0.38f, 0.28f }));
    EXPECT_EQ (clean.palette[10], (std::array<float, 3> { 1.08f, 0.8f, 0.52f }));
    EXPECT_EQ (dirty.palette[18], (std::array<float, 3> { 0.62f, 0.4f, 0.3f }));
    // At an ease of 0.5 each colour must lie midway between the two ends, so the blend is linear
    // in the ease.
    for (size_t i = 0; i < 19; ++i)
        for (size_t c = 0; c < 3; ++c)
            EXPECT_NEAR (half.palette[i][c], 0.5f * (clean.palette[i][c] + dirty.palette[i][c]), 1e-6f);
    EXPECT_EQ (clean.sunTerms, (std::array<float, 4> { 0.18f, 0.45f, 0.9f, 1.0f }));
    EXPECT_NEAR (dirty.sunTerms[0], 0.3f, 1e-7f);
    EXPECT_NEAR (dirty.sunTerms[1], 0.1f, 1e-7f);
    EXPECT_NEAR (dirty.sunTerms[2], 0.04f, 1e-7f);
    EXPECT_EQ (dirty.sunTerms[3], 0.0f);
    EXPECT_DOUBLE_EQ (clean.phenomena[0], 1.0);
    EXPECT_DOUBLE_EQ (dirty.phenomena[3], 1.0); // mammatus come with the storm
}

TEST (FrameLights, BoltPulsesAndTheStormsStrokeOnlyInTheStorm)
{
    struct Case { double age, pulse; };
    // Two flashes: full at first, dark by 0.05 s, a weaker one of 0.75 at 0.1 s, and dark again by
    // 0.2 s.
    for (const auto& c : { Case { 0.0, 1.0 }, Case { 0.02, 1.0 }, Case { 0.05, 0.0 }, Case { 0.1, 0.75 }, Case { 0.2, 0.0 } })
        EXPECT_EQ (boltPulse (c.age), c.pulse) << c.age;

    SolvaneView view;
    // Equal ages give both bolts a pulse of 1, so any difference in strength comes from the
    // storm's ease.
    view.boltAgeA = view.boltAgeB = 0.02;
    view.stormEase = 0.0;
    FrameLights out;
    frameLights (out, view);
    EXPECT_EQ (out.boltAStrength, 1.0f);
    EXPECT_EQ (out.boltBStrength, 0.0f);
    view.stormEase = 1.0;
    frameLights (out, view);
    EXPECT_EQ (out.boltBStrength, 1.0f);
}

TEST (FrameLights, BoltCentreAndRadiusAndANewStrikeRestartsTheTransitionOnce)
{
    SolvaneView view;
    view.makeBolt (view.boltA, 77u, { 0.0, 2.0, 0.0 }, { 1.0, -1.0, 0.5 });
    FrameLights out;
    frameLights (out, view);
    double sum[3] {};
    for (const auto& p : view.boltA)
        for (int i = 0; i < 3; ++i)
            sum[i] += p[(size_t) i];
    // The centre is the plain mean of the channel's 32 points.
    EXPECT_NEAR (out.boltACentre[1], sum[1] / 32.0, 1e-6);
    EXPECT_GT (out.boltARadius, 0.15f + 1.0f); // half the 3 km channel at least
    EXPECT_LT (out.boltARadius, 0.15f + 4.0f);

    view.flashCount = 3;
    frameLights (out, view);
    EXPECT_EQ (view.transition, 1.0);
    // With the flash count unchanged, the next call must leave this value alone; a restart would
    // set it back to 1.
    view.transition = 0.2;
    frameLights (out, view);
    EXPECT_EQ (view.transition, 0.2);
}
