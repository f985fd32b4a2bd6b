/*
 * Feeds impulses and constant signals through the cut filters and the shaping step, then checks
 * the numbers that come out. The filter tests turn a filtered impulse into a level at chosen
 * frequencies, so slopes and corners are judged from the spectrum and not from coefficients. The
 * shaping tests run the same filters by hand as a reference and need bit-equal results. They also
 * cover trimming with its fade, polarity, slope choice and comparison of settings.
 */
#include "cabinet/IrCutFilter.h"
#include "cabinet/IrShaping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <utility>
#include <vector>

namespace
{
using tonewell::dsp::applyCutFilter;
using tonewell::dsp::CutKind;
using tonewell::dsp::IrShaping;

constexpr double rate = 48000.0;
constexpr double pi = 3.14159265358979323846;

std::vector<float> impulse (int n)
{
    // n must be at least 1, because the first sample is written without a check.
    std::vector<float> v (static_cast<size_t> (n), 0.0f);
    v[0] = 1.0f;
    return v;
}

// Magnitude in dB of a response's spectrum at one frequency.
double levelDb (const std::vector<float>& ir, double hz)
{
    std::complex<double> sum;
    for (size_t i = 0; i < ir.size(); ++i)
        sum += static_cast<double> (ir[i]) * std::polar (1.0, -2.0 * pi * hz * static_cast<double> (i) / rate);
    // The tiny offset keeps log10 away from zero: a response with no energy at hz reads -6000 dB
    // instead of minus infinity.
    return 20.0 * std::log10 (std::abs (sum) + 1e-300);
}

std::vector<float> filtered (CutKind kind, int slope, float hz)
{
    // The filter works in place on a begin and end pointer pair. The impulse is long so that the
    // ringing of a low corner has room to die away before the spectrum is taken.
    auto ir = impulse (32768);
    applyCutFilter (rate, ir.data(), ir.data() + ir.size(), kind, slope, hz);
    return ir;
}

// Slope in dB per octave and how many octaves from the corner it is measured.
const std::pair<int, int> slopeTable[] = { { 6, 3 }, { 12, 3 }, { 18, 2 }, { 24, 2 }, { 48, 1 } };

TEST (IrCutFilter, HighPassFallsAtItsSlopeBelowTheCorner)
{
    // Measured where the slope has settled and the level stays above float noise.
    for (auto [slope, octaves] : slopeTable)
    {
        const auto ir = filtered (CutKind::highPass, slope, 2000.0f);
        // With slope 24 and 2 octaves this compares 500 Hz with 250 Hz, where an ideal filter is
        // down 48 dB and 72 dB, a difference of 24 dB.
        const double upper = 2000.0 / std::exp2 (octaves);
        const double perOctave = levelDb (ir, upper) - levelDb (ir, upper / 2.0);
        EXPECT_NEAR (perOctave, slope, 0.6) << slope;
        EXPECT_NEAR (levelDb (ir, 16000.0), 0.0, 0.3) << slope;
    }
}

TEST (IrCutFilter, LowPassFallsAtItsSlopeAboveTheCorner)
{
    for (auto [slope, octaves] : slopeTable)
    {
        const auto ir = filtered (CutKind::lowPass, slope, 500.0f);
        // Mirror image of the high-pass case: slope 48 and 1 octave compares 1000 Hz with 2000 Hz.
        const double lower = 500.0 * std::exp2 (octaves);
        const double perOctave = levelDb (ir, lower) - levelDb (ir, lower * 2.0);
        EXPECT_NEAR (perOctave, slope, 1.0) << slope;
        EXPECT_NEAR (levelDb (ir, 5.0), 0.0, 0.1) << slope;
    }
}

TEST (IrCutFilter, TwelveDbLowPassIsUnityAtDcAndHalfPowerAtTheCorner)
{
    const auto ir = filtered (CutKind::lowPass, 12, 1000.0f);
    EXPECT_NEAR (levelDb (ir, 0.0), 0.0, 0.01);
    // Half power is 10 * log10 (0.5), which is -3.01 dB.
    EXPECT_NEAR (levelDb (ir, 1000.0), -3.01, 0.2);
}

TEST (IrCutFilter, UnknownSlopeIsTwelveAndCornersAreLimited)
{
    EXPECT_EQ (filtered (CutKind::highPass, 36, 700.0f), filtered (CutKind::highPass, 12, 700.0f));
    EXPECT_EQ (filtered (CutKind::highPass, 12, 0.0f), filtered (CutKind::highPass, 12, 10.0f));
    // A NaN corner that reached the coefficients would fill the response with NaN, and NaN is
    // unequal to itself, so this comparison would fail.
    EXPECT_EQ (filtered (CutKind::highPass, 12, std::nanf ("")), filtered (CutKind::highPass, 12, 10.0f));
    // 23520 Hz is 0.49 of the 48000 Hz rate, just under half of it.
    EXPECT_EQ (filtered (CutKind::lowPass, 12, 30000.0f), filtered (CutKind::lowPass, 12, 23520.0f));
}

TEST (IrShaping, TrimKeepsAFractionAndFadesTheEnd)
{
    IrShaping shaping;
    shaping.trimOn = true;

    struct Case
    {
        int length;
        float trim;
        double rate;
        size_t kept;
        int fade;
    };
    const Case cases[] = {
        { 1000, 1.0f, 48000.0, 1000, 0 },  // nothing removed, no fade
        { 50, 0.1f, 48000.0, 50, 0 },      // too short to trim
        { 10000, 0.001f, 48000.0, 64, 16 }, // raised to 64, fade limited to a quarter
        { 20000, 0.5f, 44100.0, 10000, 176 },
    };
    for (const auto& c : cases)
    {
        // With an input of ones, the output is the gain curve of the fade itself.
        std::vector<float> ir (static_cast<size_t> (c.length), 1.0f);
        shaping.trim = c.trim;
        shaping.apply (ir, c.rate);
        ASSERT_EQ (ir.size(), c.kept) << c.length;
        if (c.fade == 0)
        {
            EXPECT_EQ (ir.back(), 1.0f);
            continue;
        }
        // The curve has to start flat. Over 16 samples a straight ramp would drop to 15/16, about
        // 0.94, at its first step and miss the 0.99 bound.
        const size_t firstFaded = ir.size() - static_cast<size_t> (c.fade);
        EXPECT_EQ (ir[firstFaded - 1], 1.0f);
        EXPECT_LT (ir[firstFaded], 1.0f);
        EXPECT_GT (ir[firstFaded], 0.99f);
        EXPECT_EQ (ir.back(), 0.0f);
        for (size_t i = firstFaded + 1; i < ir.size(); ++i)
            EXPECT_LE (ir[i], ir[i - 1]);
    }
}

TEST (IrShaping, FiltersRunInOrderAndInvertFlipsPolarity)
{
    IrShaping shaping;
    shaping.hpfOn = true;
    shaping.hpfHz = 300.0f;
    shaping.hpfSlope = 24;
    shaping.lpfOn = true;
    shaping.lpfHz = 3000.0f;
    shaping.lpfSlope = 6;
    auto ir = impulse (8192);
    shaping.apply (ir, rate);

    auto reference = impulse (8192);
    applyCutFilter (rate, reference.data(), reference.data() + reference.size(), CutKind::highPass, 24, 300.0f);
    applyCutFilter (rate, reference.data(), reference.data() + reference.size(), CutKind::lowPass, 6, 3000.0f);
    // Exact equality needs the same filter order as well as the same settings, since float
    // rounding differs when the stages swap.
    EXPECT_EQ (ir, reference);

    shaping.invert = true;
    auto flipped = impulse (8192);
    shaping.apply (flipped, rate);
    for (size_t i = 0; i < ir.size(); ++i)
        ASSERT_EQ (flipped[i], -ir[i]);
}

TEST (IrShaping, SlopeChoicesSnapToTheList)
{
    // Choices 0 to 4 stand for 6, 12, 18, 24 and 48. The fraction is cut off, not rounded, so 2.6
    // gives 18, and values outside the list go to its nearest end.
    EXPECT_EQ (IrShaping::slopeForChoice (2.6f), 18);
    EXPECT_EQ (IrShaping::slopeForChoice (2.0f), 18);
    EXPECT_EQ (IrShaping::slopeForChoice (-0.7f), 6);
    EXPECT_EQ (IrShaping::slopeForChoice (-3.0f), 6);
    EXPECT_EQ (IrShaping::slopeForChoice (4.2f), 48);
    EXPECT_EQ (IrShaping::slopeForChoice (9.0f), 48);
    EXPECT_EQ (IrShaping::slopeForChoice (1.0f), 12);
    EXPECT_EQ (IrShaping::slopeForChoice (3.0f), 24);
}

TEST (IrShaping, SameAsComparesFloatsApproximately)
{
    IrShaping a;
    IrShaping b = a;
    b.hpfHz += 1e-6f;
    EXPECT_TRUE (a.sameAs (b));
    b.hpfSlope = 18;
    EXPECT_FALSE (a.sameAs (b));
    b = a;
    b.trim = 0.5f;
    EXPECT_FALSE (a.sameAs (b));
}
} // namespace
