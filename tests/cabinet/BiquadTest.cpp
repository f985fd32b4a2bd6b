/*
 * Checks biquad design, filtering and cut-filter cascades against closed formulas. gainDb
 * multiplies the complex responses of the sections, while measuredDb sends a real sine through
 * runSections, so design and filtering are tested by separate routes and then compared.
 * butterworthLowDb gives the target for low-pass cascades.
 */
#include "cabinet/Biquad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace cabir::synth;

namespace
{
constexpr double pi = 3.14159265358979323846;
// addCutFilter is given no rate, so the comparisons with designBiquad hold only while this equals
// the rate it designs for.
constexpr double rate = 48000.0;

double gainDb (const std::vector<Biquad>& sections, double hz)
{
    std::complex<double> h = 1.0;
    for (const auto& s : sections)
        h *= s.responseAt (2.0 * pi * hz, rate);
    return 20.0 * std::log10 (std::abs (h));
}

double gainDb (const Biquad& s, double hz)
{
    return gainDb (std::vector<Biquad> { s }, hz);
}

// Level of a sine run through the sections, measured (RMS over whole periods) once the
// start has died away.
double measuredDb (const std::vector<Biquad>& sections, double hz)
{
    // One second of signal; the later half, 24000 samples, holds whole periods of the tested
    // tones, such as 50 at 100 Hz.
    std::vector<double> x (48000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = std::sin (2.0 * pi * hz * static_cast<double> (i) / rate);
    runSections (sections, x);
    double power = 0.0;
    for (size_t i = x.size() / 2; i < x.size(); ++i)
        power += x[i] * x[i];
    // A unit sine has a mean square of 0.5, so the factor 2 puts it at 0 dB.
    return 10.0 * std::log10 (2.0 * power / static_cast<double> (x.size() / 2));
}

// The bilinear Butterworth low-pass of the given order: the response a cascade must have.
double butterworthLowDb (double hz, double corner, int order)
{
    // The tangents carry the bilinear frequency warping. At the corner the ratio is 1, which gives
    // -3.01 dB for any order.
    const double ratio = std::tan (pi * hz / rate) / std::tan (pi * corner / rate);
    return -10.0 * std::log10 (1.0 + std::pow (ratio, 2.0 * order));
}
} // namespace

TEST (Biquad, CookbookSectionsHaveTheirTextbookResponses)
{
    const auto lp = designBiquad ("lp", 1000.0, 0.7071, 0.0, rate);
    EXPECT_NEAR (gainDb (lp, 10.0), 0.0, 0.01);
    EXPECT_NEAR (gainDb (lp, 1000.0), -3.01, 0.02);
    for (const double hz : { 300.0, 2000.0, 8000.0, 20000.0 })
        EXPECT_NEAR (gainDb (lp, hz), butterworthLowDb (hz, 1000.0, 2), 0.01) << hz;

    const auto hp = designBiquad ("hp", 1000.0, 0.7071, 0.0, rate);
    EXPECT_NEAR (gainDb (hp, 20000.0), 0.0, 0.05);
    EXPECT_NEAR (gainDb (hp, 1000.0), -3.01, 0.02);

    const auto peak = designBiquad ("peak", 2000.0, 1.0, 6.0, rate);
    EXPECT_NEAR (gainDb (peak, 2000.0), 6.0, 1.0e-9);
    EXPECT_NEAR (gainDb (peak, 20.0), 0.0, 0.01);

    // At 0 dB numerator and denominator coincide, so the section passes the signal unchanged.
    const auto flat = designBiquad ("peak", 2000.0, 1.0, 0.0, rate);
    EXPECT_DOUBLE_EQ (flat.b0, 1.0);
    EXPECT_DOUBLE_EQ (flat.b1, flat.a1);
    EXPECT_DOUBLE_EQ (flat.b2, flat.a2);

    EXPECT_EQ (designBiquad ("hp", 1000.0, 0.7071, 12.0, rate).b0, hp.b0) << "cut sections ignore dB";
    // Type names must match exactly; an unknown one gives a pass-through section, even with 6 dB
    // asked for.
    for (const char* type : { "HP", "lp ", "bell", "" })
    {
        const auto through = designBiquad (type, 1000.0, 1.0, 6.0, rate);
        EXPECT_EQ (through.b0, 1.0) << type;
        EXPECT_EQ (through.b1, 0.0) << type;
        EXPECT_EQ (through.a1, 0.0) << type;
    }
}

TEST (Biquad, RunningASectionMatchesItsResponse)
{
    const std::vector<Biquad> sections { designBiquad ("peak", 500.0, 2.0, -9.0, rate), designBiquad ("lp", 3000.0, 0.7, 0.0, rate) };
    for (const double hz : { 100.0, 500.0, 2000.0, 6000.0 })
        EXPECT_NEAR (measuredDb (sections, hz), gainDb (sections, hz), 0.05) << hz;
}

TEST (Biquad, CutFiltersAreButterworthCascades)
{
    struct Case
    {
        int slope;
        std::vector<double> qs;
    };
    // A slope counts 6 dB per order. The unsupported slope 9 must append no section.
    for (const auto& c : { Case { 12, { 0.7071 } }, Case { 18, { 0.5774 } }, Case { 24, { 0.5412, 1.3066 } },
                           Case { 48, { 0.5098, 0.6013, 0.9000, 2.5629 } }, Case { 9, {} } })
    {
        std::vector<Biquad> sections;
        addCutFilter (sections, false, c.slope, 1000.0);
        ASSERT_EQ (sections.size(), c.qs.size()) << c.slope;
        for (size_t k = 0; k < c.qs.size(); ++k)
        {
            // For slope 24 the order is 4: k = 0 gives 1 / (2 cos 22.5°) = 0.5412 and k = 1 gives
            // 1 / (2 cos 67.5°) = 1.3066. The unrounded q is needed for the exact coefficient
            // comparison below.
            const double q = 1.0 / (2.0 * std::cos ((2.0 * static_cast<double> (k) + 1.0) * pi / (2.0 * (c.slope / 6))));
            EXPECT_NEAR (q, c.qs[k], 1.0e-4) << c.slope;
            const auto expected = designBiquad ("lp", 1000.0, q, 0.0, rate);
            EXPECT_DOUBLE_EQ (sections[k].b0, expected.b0);
            EXPECT_DOUBLE_EQ (sections[k].a2, expected.a2);
        }
        if (c.slope % 12 == 0)
        {
            for (const double hz : { 200.0, 1000.0, 3000.0, 10000.0 })
                EXPECT_NEAR (gainDb (sections, hz), butterworthLowDb (hz, 1000.0, c.slope / 6), 0.01) << c.slope << " at " << hz;
        }
    }

    std::vector<Biquad> low, high;
    addCutFilter (low, false, 6, 800.0);
    addCutFilter (high, true, 6, 800.0);
    ASSERT_EQ (low.size(), 1u);
    ASSERT_EQ (high.size(), 1u);
    EXPECT_DOUBLE_EQ (low[0].b0 + high[0].b0, 1.0) << "first-order low and high add up to 1";
    // The sum's numerator equals the common denominator, so the two outputs add up to the input.
    EXPECT_DOUBLE_EQ (low[0].b1 + high[0].b1, low[0].a1);
    EXPECT_NEAR (gainDb (low, 800.0), -3.01, 0.02);
    // A decade above the corner a first-order high-pass is still about 0.04 dB down, hence the
    // wider tolerance.
    EXPECT_NEAR (gainDb (high, 8000.0), 0.0, 0.1);
}
