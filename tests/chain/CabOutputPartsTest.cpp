#include "chain/BoostRamp.h"
#include "chain/CabDryBlend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using tonewell::dsp::BoostRamp;
using tonewell::dsp::CabDryBlend;

TEST (BoostRamp, NewTargetRampsOverFifteenMillisecondsAndLandsExactly)
{
    BoostRamp boost;
    boost.prepare (48000.0, 1.0f); // 720-sample ramp
    const float g = std::pow (10.0f, 6.0f / 20.0f);
    boost.setTarget (g);

    std::vector<float> ones (1000, 1.0f);
    float* channels[] = { ones.data() };
    boost.process (channels, 1, 1000);
    for (int i = 1; i < 720; ++i)
        ASSERT_GT (ones[(size_t) i], ones[(size_t) i - 1]) << i;
    EXPECT_NEAR (ones[0], 1.0f + (g - 1.0f) / 720.0f, 1e-6f);
    for (int i = 719; i < 1000; ++i)
        ASSERT_EQ (ones[(size_t) i], g) << i;

    // Settled: the same target again changes nothing, a gain of 1 leaves samples alone.
    boost.setTarget (g);
    EXPECT_EQ (boost.gain(), g);

    BoostRamp jump;
    jump.prepare (0.0, 1.0f); // no rate: no ramp
    jump.setTarget (0.5f);
    std::vector<float> x (4, 1.0f);
    float* xs[] = { x.data() };
    jump.process (xs, 1, 4);
    EXPECT_EQ (x[0], 0.5f);
}

TEST (CabDryBlend, GlidesWhileTheCabinetRunsAndJumpsWhileItIsOff)
{
    EXPECT_EQ (CabDryBlend::fractionFor (100.0f), 0.0f);
    EXPECT_EQ (CabDryBlend::fractionFor (0.0f), 1.0f);
    EXPECT_EQ (CabDryBlend::fractionFor (150.0f), 0.0f);
    EXPECT_FLOAT_EQ (CabDryBlend::fractionFor (75.0f), 0.25f);

    CabDryBlend blend;
    blend.prepare (48000.0, 100.0f, 2, 960);
    std::vector<float> wet (960, 0.0f), dry (960, 1.0f);
    const float* in[] = { dry.data() };
    float* out[] = { wet.data() };

    // Full swing from all cabinet to all dry takes 20 ms (960 samples at 48 kHz).
    ASSERT_TRUE (blend.capture (in, 1, 960, true, 1.0f));
    blend.apply (out, 1, 960, 1.0f);
    EXPECT_NEAR (wet[479], 0.5f, 2e-3f);
    EXPECT_NEAR (wet[959], 1.0f, 1e-5f);
    EXPECT_NEAR (blend.fraction(), 1.0f, 1e-5f);

    // Off: nothing copied, the share jumps.
    EXPECT_FALSE (blend.capture (in, 1, 960, false, 0.0f));
    EXPECT_EQ (blend.fraction(), 0.0f);
    // Running at share 0 with target 0: nothing to blend.
    EXPECT_FALSE (blend.capture (in, 1, 960, true, 0.0f));
    // A piece larger than the copies cannot blend.
    EXPECT_FALSE (blend.capture (in, 1, 961, true, 1.0f));
}
