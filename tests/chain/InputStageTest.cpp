#include "chain/InputStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tw = tonewell;

namespace
{
struct Stereo
{
    explicit Stereo (int n, float left, float right) : l (static_cast<size_t> (n), left), r (static_cast<size_t> (n), right) {}
    float* const* channels() { ptrs[0] = l.data(); ptrs[1] = r.data(); return ptrs; }
    std::vector<float> l, r;
    float* ptrs[2] {};
};
} // namespace

TEST (InputStage, BothInputsAverageAfterTwentyMilliseconds)
{
    tw::InputStage stage;
    stage.prepare (48000.0, 480, 0, 1.0f);

    // 20 ms at 48 kHz is 960 samples: after two 480-sample pieces the mix has settled.
    float last = 0.0f;
    for (int piece = 0; piece < 3; ++piece)
    {
        Stereo s (480, 1.0f, 0.0f);
        ASSERT_TRUE (stage.applyInputChoice (s.channels(), 2, 480, true, 2));
        last = s.l.back();
        if (piece == 0)
            EXPECT_NEAR (s.l[239], 1.0f - 240.0f / 1920.0f, 1e-4f); // a gliding blend, no jump
    }
    EXPECT_FLOAT_EQ (last, 0.5f);
    EXPECT_FLOAT_EQ (stage.inputGain (0), 0.5f);
    EXPECT_FLOAT_EQ (stage.inputGain (1), 0.5f);
}

TEST (InputStage, LeftChoiceLeavesTheBufferAloneAndNoChoiceJumps)
{
    tw::InputStage stage;
    stage.prepare (48000.0, 64, 0, 1.0f);
    Stereo s (64, 0.25f, 0.75f);
    EXPECT_FALSE (stage.applyInputChoice (s.channels(), 2, 64, true, 0));
    EXPECT_EQ (s.l[10], 0.25f);

    EXPECT_FALSE (stage.applyInputChoice (s.channels(), 2, 64, false, 1)); // e.g. a stereo guitar input
    EXPECT_EQ (stage.inputGain (1), 1.0f);
    EXPECT_EQ (s.l[10], 0.25f);
}

TEST (InputStage, TrimRampsAndMutesExactly)
{
    EXPECT_EQ (tw::InputStage::trimGain (-100.0f), 0.0f);
    EXPECT_NEAR (tw::InputStage::trimGain (-99.9f), std::pow (10.0f, -4.995f), 1e-9f);
    EXPECT_NEAR (tw::InputStage::trimGain (6.0f), 1.9953f, 1e-4f);

    tw::InputStage stage;
    stage.prepare (48000.0, 100, 0, 1.0f);
    Stereo s (100, 1.0f, 1.0f);
    stage.applyTrim (s.channels(), 2, 100, 0.0f, false);
    EXPECT_FLOAT_EQ (s.l[0], 1.0f);
    EXPECT_FLOAT_EQ (s.l[50], 0.5f);
    EXPECT_FLOAT_EQ (s.r[99], 0.01f);

    // A buffer flagged clear is not touched, but the next piece ramps from the new gain.
    Stereo silent (100, 1.0f, 1.0f);
    stage.applyTrim (silent.channels(), 2, 100, 1.0f, true);
    EXPECT_EQ (silent.l[50], 1.0f);
    EXPECT_EQ (stage.currentTrimGain(), 1.0f);
}

TEST (InputStage, DryRingDelaysByTheReportedLatency)
{
    tw::InputStage stage;
    stage.prepare (48000.0, 64, 0, 1.0f);
    EXPECT_EQ (stage.dryRingLength(), 24000 + 64);

    for (int latency : { 0, 63, 100 })
    {
        tw::InputStage s;
        s.prepare (48000.0, 64, 0, 1.0f);
        std::vector<float> in (64);
        std::vector<float> out;
        for (int piece = 0; piece < 4; ++piece)
        {
            for (int i = 0; i < 64; ++i)
                in[static_cast<size_t> (i)] = static_cast<float> (piece * 64 + i + 1);
            const float* ch[] = { in.data() };
            s.writeDryRing (ch, 1, 64, latency);
            out.insert (out.end(), s.dryOutput (0), s.dryOutput (0) + 64);
        }
        for (int i = 0; i < 256; ++i)
            EXPECT_EQ (out[static_cast<size_t> (i)], i >= latency ? static_cast<float> (i - latency + 1) : 0.0f) << latency << " " << i;
    }
}

TEST (InputStage, WatchRisesOnAPickAttackAndRestsOnSteadyTone)
{
    tw::InputStage stage;
    stage.prepare (48000.0, 4800, 0, 1.0f);
    std::vector<float> quiet (48000, 0.0f), attack (4800);
    for (size_t i = 0; i < quiet.size(); ++i)
        quiet[i] = 0.01f * std::sin (0.7f * static_cast<float> (i));
    EXPECT_LT (stage.watchRatio (quiet.data(), 48000), 1.5f);
    for (size_t i = 0; i < attack.size(); ++i)
        attack[i] = 0.8f * std::sin (0.7f * static_cast<float> (i));
    EXPECT_GT (stage.watchRatio (attack.data(), 4800), 10.0f);
    EXPECT_EQ (stage.watchRatio (nullptr, 0), 1.0f);
}

TEST (InputStage, PeakMeterFloorsAtMinusNinety)
{
    EXPECT_EQ (tw::InputStage::peakDb (0.0f), -90.0f);
    EXPECT_EQ (tw::InputStage::peakDb (1e-6f), -90.0f);
    EXPECT_NEAR (tw::InputStage::peakDb (0.5f), -6.0206f, 1e-3f);
    std::vector<float> a { 0.1f, -0.7f }, b { 0.3f, 0.2f };
    const float* ch[] = { a.data(), b.data() };
    EXPECT_FLOAT_EQ (tw::InputStage::peak (ch, 2, 2), 0.7f);
    EXPECT_EQ (tw::InputStage::peak (ch, 0, 2), 0.0f);
}
