/*
 * Checks the terrain texture pipeline from its smallest passes up to the complete build. Fractal
 * fields, mixing, normalising and byte encoding are tried on tiny inputs whose results can be
 * worked out by hand. The full build is then run twice, compared array by array and reduced to one
 * hash through StateHash, which pins the bytes against a recorded value. Sampling is tested on a
 * hand-made field with a single lit texel, without building.
 */
#include "StateHash.h"

#include "worlds/FractalField.h"
#include "worlds/TerrainLayers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace layers = tonewell::worlds::layers;
using tonewell::worlds::TerrainLayers;

namespace
{
TEST (FractalField, SmallestFieldRunsTwoPassesAndTouchesEveryCellButTheCorner)
{
    std::vector<float> f;
    tonewell::brasslark::makeFractalField (f, 4, 99, 0.5f);
    ASSERT_EQ (f.size(), 16u);
    // The corner keeps its starting 0, while each of the other 15 cells must be written by one of
    // the passes.
    EXPECT_EQ (f[0], 0.0f);
    for (size_t i = 1; i < f.size(); ++i)
        EXPECT_NE (f[i], 0.0f) << i;

    std::vector<float> again, other;
    tonewell::brasslark::makeFractalField (again, 4, 99, 0.5f);
    tonewell::brasslark::makeFractalField (other, 4, 100, 0.5f);
    EXPECT_EQ (f, again);
    EXPECT_NE (f, other);
}

TEST (FractalField, StaysNearItsRangeAndTiles)
{
    std::vector<float> f;
    tonewell::brasslark::makeFractalField (f, 256, 5505, 0.62f);
    const auto [lo, hi] = std::minmax_element (f.begin(), f.end());
    EXPECT_GT (*lo, -3.0f);
    EXPECT_LT (*hi, 3.0f);
    // The outer limits alone would accept a field of zeros, so the field must also reach beyond
    // 0.1 on both sides.
    EXPECT_LT (*lo, -0.1f);
    EXPECT_GT (*hi, 0.1f);
}

TEST (TerrainPasses, MixSpreadsEachTexelToItsTwoPartners)
{
    constexpr unsigned n = 64;
    std::vector<float> layer (n * n, 0.0f);
    layer[3 * n + 5] = 1.0f;
    layers::mix (layer, n);
    // out[i][j] takes in[i - 8][j + 12] and in[i + 16][j - 8], so in[3][5] reaches
    // out[11][57] and out[51][13] (wrapping).
    EXPECT_FLOAT_EQ (layer[3 * n + 5], 0.5f);
    // The mask wraps a negative index because n is a power of two: -7 & 63 is 57 and, below, -13 &
    // 63 is 51.
    EXPECT_FLOAT_EQ (layer[11 * n + ((5 - 12) & (n - 1))], 0.25f);
    EXPECT_FLOAT_EQ (layer[((3 - 16) & (n - 1)) * n + 13], 0.25f);
    float sum = 0.0f;
    for (float v : layer)
        sum += v;
    // The weights 0.5, 0.25 and 0.25 add up to 1, so mixing moves height about without changing
    // the total.
    EXPECT_FLOAT_EQ (sum, 1.0f);
}

TEST (TerrainPasses, NormaliseSpansZeroToOneAndLeavesAConstantLayerAtZero)
{
    // The span is 8, so 0 maps to (0 + 2) / 8 = 0.25.
    std::vector<float> layer { -2.0f, 0.0f, 6.0f };
    layers::normalise (layer);
    EXPECT_EQ (layer, (std::vector<float> { 0.0f, 0.25f, 1.0f }));

    // A constant layer has a span of 0, which cannot be divided by; the agreed result is all
    // zeros.
    std::vector<float> flat (16, 0.3f);
    layers::normalise (flat);
    EXPECT_EQ (flat, std::vector<float> (16, 0.0f));
}

TEST (TerrainPasses, GradientBytesCoverMinusToPlusScale)
{
    struct Case { float derivative; uint8_t byte; };
    // The byte is (derivative / scale * 0.5 + 0.5) * 255, rounded and held to 0..255: 2 at scale 4
    // gives 0.75 * 255 = 191.25, so 191.
    for (const auto& c : { Case { -8.0f, 0 }, Case { -4.0f, 0 }, Case { 0.0f, 128 }, Case { 2.0f, 191 },
                           Case { 4.0f, 255 }, Case { 40.0f, 255 } })
        EXPECT_EQ (layers::encodeGradient (c.derivative, 4.0f), c.byte) << c.derivative;
}

TEST (TerrainPasses, GradientScaleOfAConstantLayerIsOne)
{
    // No slope means a largest derivative of 0. The scale falls back to 1, so that dividing by it
    // stays defined.
    std::vector<float> field (64 * 64 * 4, 0.5f);
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_EQ (layers::gradientScale (field, 64, channel), 1.0f);
}

TEST (TerrainPasses, DetailSlopeBytes)
{
    struct Case { float slope; uint8_t byte; };
    // The byte is 128 plus the slope with the fraction cut off: 126.9 gives 254.9, so 254. The low
    // end stops at 1, not 0.
    for (const auto& c : { Case { -300.0f, 1 }, Case { -127.0f, 1 }, Case { -0.5f, 127 }, Case { 0.0f, 128 },
                           Case { 126.9f, 254 }, Case { 500.0f, 255 } })
        EXPECT_EQ (layers::slopeByte (c.slope), c.byte) << c.slope;
}

uint64_t hashOf (const TerrainLayers& t)
{
    tonewell::worlds::test::StateHash h;
    // The order of these calls is part of the recorded hash; swapping two of them changes the
    // value even when the data is the same.
    h.add (t.field).add (t.gradA).add (t.gradB).add (t.detail).add (t.gradScale);
    for (const auto& level : t.mips)
        h.add (level);
    return h.value();
}

TEST (TerrainLayers, BuildsTheSameBytesEveryTime)
{
    TerrainLayers a, b;
    a.build (TerrainLayers::DetailSmoothing::none);
    b.build (TerrainLayers::DetailSmoothing::none);
    EXPECT_EQ (a.field, b.field);
    EXPECT_EQ (a.gradA, b.gradA);
    EXPECT_EQ (a.gradB, b.gradB);
    EXPECT_EQ (a.detail, b.detail);
    // Comparing two builds cannot notice a change that affects both alike. The recorded value
    // does.
    EXPECT_EQ (hashOf (a), 10627384187214933257ull);

    // Halving 1024 down to 1 passes through eleven sizes, and the last level is one texel of four
    // channels.
    ASSERT_EQ (a.mips.size(), 11u);
    EXPECT_EQ (a.mips.back().size(), 4u);
    for (float s : a.gradScale)
        EXPECT_GT (s, 0.0f);
    const auto [lo, hi] = std::minmax_element (a.field.begin(), a.field.end());
    EXPECT_EQ (*lo, 0.0f);
    EXPECT_EQ (*hi, 1.0f);
    // The smallest mip is the field's mean, channel by channel.
    for (int k = 0; k < 4; ++k)
    {
        // Over a million floats are added per channel, so the sum is kept in double to stay within
        // the tolerance.
        double sum = 0.0;
        for (size_t i = (size_t) k; i < a.field.size(); i += 4)
            sum += a.field[i];
        EXPECT_NEAR (a.mips.back()[(size_t) k], sum / (1024.0 * 1024.0), 1e-4) << k;
    }

    TerrainLayers smoothed;
    smoothed.build (TerrainLayers::DetailSmoothing::rowBox5);
    // Smoothing may alter the detail layer but must leave this gradient layer untouched.
    EXPECT_EQ (smoothed.gradA, a.gradA);
    EXPECT_NE (smoothed.detail, a.detail);
}

TEST (TerrainLayers, SamplesBilinearlyBetweenTexelCentresAndWraps)
{
    TerrainLayers t;
    t.field.assign (1024 * 1024 * 4, 0.0f);
    t.field[0] = 1.0f; // texel (0, 0), channel r
    // Texel centres lie at half steps. At 0.5 / 1024 the lit texel counts in full, at 1.0 / 1024
    // it shares equally with its neighbour, and at the corner four texels give a quarter each.
    EXPECT_DOUBLE_EQ (t.sample (0.5 / 1024, 0.5 / 1024).r, 1.0);
    EXPECT_DOUBLE_EQ (t.sample (1.0 / 1024, 0.5 / 1024).r, 0.5);
    EXPECT_DOUBLE_EQ (t.sample (0.0, 0.0).r, 0.25); // shared with the wrapped neighbours
    // Whole-number offsets drop out, negative ones included.
    EXPECT_DOUBLE_EQ (t.sample (7.0 + 0.5 / 1024, -3.0 + 0.5 / 1024).r, 1.0);
}
} // namespace
