/*
 * Checks the curve arithmetic behind the tone filters, from single curves to finished taps.
 * Section curves are picked or interpolated by control value, limited to a usable band, summed per
 * placement on the player's grid and then turned into a minimum-phase filter. Blend gains and the
 * dry curve of the parallel path are tested the same way. Expected values are worked out by hand,
 * and many cases pin down when a function returns an empty result rather than a flat one.
 */
#include "ToneTestSupport.h"
#include "devices/ToneCurves.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace vardo::rigplayer;
using tone_test::firDb;

namespace
{
// The three lists run in parallel and the curves set the count, so values and norms need at least
// as many entries. With the default sweep of 4, a control value of "1" stands at norm 0.25.
Section curveSection (const Grid& grid, std::vector<std::vector<double>> curves, std::vector<double> norms,
                      std::vector<std::string> values, int sweep = 4)
{
    Section s;
    s.name = "tone";
    s.sweep = sweep;
    s.placement = "pre";
    s.grid = grid;
    for (std::size_t i = 0; i < curves.size(); ++i)
    {
        Section::Position p;
        p.value = values[i];
        p.norm = norms[i];
        p.db = curves[i];
        s.positions.push_back (p);
    }
    return s;
}

std::vector<double> constantCurve (std::size_t n, double db)
{
    return std::vector<double> (n, db);
}
} // namespace

TEST (ToneCurves, PlayerGridRunsFortyPointsPerDecade)
{
    const auto grid = makePlayerGrid();
    // Three decades of 40 steps plus the starting point make 121, so each 40 indices multiply the
    // frequency by ten.
    ASSERT_EQ (grid.size(), 121u);
    EXPECT_DOUBLE_EQ (grid[0], 20.0);
    EXPECT_NEAR (grid[40], 200.0, 1e-9);
    EXPECT_NEAR (grid[80], 2000.0, 1e-9);
    // Compared exactly, unlike the inner points: the grid must end on 20 kHz itself, with no
    // rounding error.
    EXPECT_EQ (grid[120], 20000.0);
}

TEST (ToneCurves, TrustedWindowHoldsOrFlattens)
{
    const std::vector<double> curve { 1, 2, 3, 4, 5, 6, 7, 8 };
    struct Case
    {
        Trusted trusted;
        std::vector<double> expected;
    };
    // The third and fourth numbers are the first and last index to keep. With 2 and 5, the values
    // 3 to 6 stay and the ends repeat them outwards. A reversed window such as 6 to 5 flattens the
    // curve, as does 500 before 100 in the first pair. A window reaching past both ends changes
    // nothing, and neither does one of 0 and 0, or a last number of 1.
    const Case cases[] = {
        { { 0, 0, 2, 5, 0, 3 }, { 3, 3, 3, 4, 5, 6, 6, 6 } },
        { { 0, 0, 6, 5, 0, 3 }, { 0, 0, 0, 0, 0, 0, 0, 0 } },
        { { 0, 0, 2, 5, 0, 1 }, curve },
        { { 0, 0, 0, 0, 0, 3 }, curve },
        { { 500, 100, 0, 7, 0, 3 }, { 0, 0, 0, 0, 0, 0, 0, 0 } },
        { { 0, 0, -4, 40, 0, 3 }, curve },
    };
    for (const auto& c : cases)
        EXPECT_EQ (applyTrusted (curve, c.trusted), c.expected);
}

TEST (ToneCurves, HoldCurveOutsideTheGivenBand)
{
    const std::vector<double> grid { 20, 40, 80, 160, 320 };
    const std::vector<double> curve { 1, 2, 3, 4, 5 };
    // The first grid point inside the band is 80 Hz, so its value 3 also covers 20 and 40 Hz.
    EXPECT_EQ (holdCurveOutside (curve, grid, 50, 320), (std::vector<double> { 3, 3, 3, 4, 5 }));
    // Both limits are inclusive at a grid point: 40 Hz keeps its own value. The last point under
    // 100 Hz is 80 Hz, whose 3 is held upwards.
    EXPECT_EQ (holdCurveOutside (curve, grid, 40, 100), (std::vector<double> { 2, 2, 3, 3, 3 }));
    // A reversed band gives zeros, while the two cases below, no band and a grid of the wrong
    // length, return the curve as it came.
    EXPECT_EQ (holdCurveOutside (curve, grid, 100, 50), (std::vector<double> (5, 0.0)));
    EXPECT_EQ (holdCurveOutside (curve, grid, 0, 0), curve);
    EXPECT_EQ (holdCurveOutside (curve, { 1, 2 }, 50, 320), curve);
}

TEST (ToneCurves, SectionCurveFollowsItsValue)
{
    const Grid grid { 100, 10000, 3 };
    auto s = curveSection (grid, { constantCurve (3, 0), constantCurve (3, 4), constantCurve (3, -6) },
                           { 0, 0.5, 1 }, { "0", "2", "x" });
    std::map<std::string, std::string> values { { "tone", "1" } };
    // "1" of 4 is norm 0.25, halfway between the positions at 0 and 0.5, so 0 dB and 4 dB give 2
    // dB.
    EXPECT_EQ (*sectionCurve (s, values), constantCurve (3, 2));
    values["tone"] = "9";
    // 9 lies beyond the sweep and is held at its end, norm 1.
    EXPECT_EQ (*sectionCurve (s, values), constantCurve (3, -6));
    values["tone"] = "x";
    // Not a number, but it equals a position's label, which is enough to select it. "y" below is
    // neither and gives no curve.
    EXPECT_EQ (*sectionCurve (s, values), constantCurve (3, -6));
    values["tone"] = "y";
    EXPECT_FALSE (sectionCurve (s, values));

    std::map<std::string, std::string> missing;
    EXPECT_FALSE (sectionCurve (s, missing));
    // The call writes the absent name into the caller's map, so the map cannot be const and is
    // changed even when no curve results.
    EXPECT_EQ (missing.count ("tone"), 1u);
}

TEST (ToneCurves, PlacedCurveHoldsSectionEndsOnThePlayerGrid)
{
    const auto playerGrid = makePlayerGrid();
    auto s = curveSection ({ 100, 10000, 3 }, { { 3, 1, -5 } }, { 0 }, { "a" });
    std::map<std::string, std::string> values { { "tone", "a" } };
    // Bank 0 collects the sections placed "pre".
    const auto sum = placedCurve ({ s }, values, 0, playerGrid);
    ASSERT_EQ (sum.size(), 121u);
    for (std::size_t i = 0; i < playerGrid.size(); ++i)
    {
        if (playerGrid[i] <= 100.0)
        {
            EXPECT_DOUBLE_EQ (sum[i], 3.0);
        }
        if (playerGrid[i] >= 10000.0)
        {
            EXPECT_DOUBLE_EQ (sum[i], -5.0);
        }
    }
    // Linear in dB over log frequency between the section's points: 2 kHz lies 0.301
    // decades above the 1 kHz point.
    EXPECT_NEAR (sum[80], 1.0 - 6.0 * std::log10 (2.0), 1e-9);

    // Two sections add; the other bank stays empty.
    auto second = s;
    // Values are looked up by section name, so the copy needs its own name and its own entry in
    // the map.
    second.name = "tone2";
    values["tone2"] = "a";
    EXPECT_NEAR (placedCurve ({ s, second }, values, 0, playerGrid)[0], 6.0, 1e-12);
    EXPECT_TRUE (placedCurve ({ s, second }, values, 1, playerGrid).empty());
}

TEST (ToneCurves, UnusableSectionGridsGiveFlatOrNoCurves)
{
    const auto playerGrid = makePlayerGrid();
    std::map<std::string, std::string> values { { "tone", "a" } };

    // A grid that ends below 50 Hz leaves nothing to hold: the curve is flat.
    auto low = curveSection ({ 20, 40, 2 }, { { 6, -3 } }, { 0 }, { "a" });
    const auto flat = placedCurve ({ low }, values, 0, playerGrid);
    // A flat result still has one value per grid point, which sets it apart from the empty result
    // for an unusable section. No filter comes of it either way.
    ASSERT_EQ (flat.size(), playerGrid.size());
    for (const double v : flat)
        EXPECT_EQ (v, 0.0);
    EXPECT_TRUE (designMinimumPhaseFir (flat, playerGrid, 48000.0).empty());

    // A one-point grid becomes two points, which a one-value curve never matches.
    auto single = curveSection ({ 100, 1000, 1 }, { { 6 } }, { 0 }, { "a" });
    EXPECT_TRUE (placedCurve ({ single }, values, 0, playerGrid).empty());
}

TEST (MinimumPhaseFir, FollowsTheCurveWithEnergyUpFront)
{
    const std::vector<double> grid { 20, 200, 2000, 20000 };
    const std::vector<double> shelf { 6, 6, 0, 0 };
    const auto taps = designMinimumPhaseFir (shelf, grid, 48000.0);
    ASSERT_EQ (taps.size(), 1024u);
    // 60 Hz lies on the 6 dB shelf. 632 Hz is the geometric middle of 200 and 2000 Hz, where a
    // line over log frequency passes 3 dB.
    EXPECT_NEAR (firDb (taps, 60.0, 48000.0), 6.0, 0.3);
    EXPECT_NEAR (firDb (taps, 632.0, 48000.0), 3.0, 0.3);
    EXPECT_NEAR (firDb (taps, 8000.0, 48000.0), 0.0, 0.3);

    // Measures the share of energy in the first 64 of 1024 taps. A linear-phase filter with the
    // same response would have its peak near the middle and fail this.
    double early = 0.0, total = 0.0;
    for (std::size_t n = 0; n < taps.size(); ++n)
    {
        total += static_cast<double> (taps[n]) * taps[n];
        if (n < 64)
            early += static_cast<double> (taps[n]) * taps[n];
    }
    EXPECT_GT (early / total, 0.95);
}

TEST (MinimumPhaseFir, FlatOrMismatchedCurvesGiveNoFilter)
{
    const std::vector<double> grid { 20, 200, 2000, 20000 };
    // No value here exceeds 0.04 dB, which still counts as flat; the last case, with 0.06 dB at a
    // single point, does get a filter.
    EXPECT_TRUE (designMinimumPhaseFir ({ 0.04, -0.04, 0, 0.01 }, grid, 48000.0).empty());
    EXPECT_TRUE (designMinimumPhaseFir ({ 6, 6, 0 }, grid, 48000.0).empty());
    EXPECT_TRUE (designMinimumPhaseFir ({ 6 }, { 100 }, 48000.0).empty());
    EXPECT_TRUE (designMinimumPhaseFir ({ 6, 6, 0, 0 }, grid, 0.0).empty());
    EXPECT_FALSE (designMinimumPhaseFir ({ 0.06, 0, 0, 0 }, grid, 48000.0).empty());
}

TEST (BlendGains, WeightsFollowTheBlendValue)
{
    Blend single;
    single.dryLevelDb = -6.0;
    single.polarity = -1;
    single.positions.push_back ({ "on", "", 0.0, 0.0, -120.0 });
    auto gains = single.gainsAt ("on");
    // The blend's own -6 dB adds to the position's 0 dB, giving 0.5012, and the polarity turns the
    // sign.
    EXPECT_NEAR (gains.first, -0.5012, 5e-5);
    // -120 dB is treated as off and gives exactly 0, not the 0.000001 that the formula would
    // yield.
    EXPECT_EQ (gains.second, 0.0);
    // A value that matches no position leaves the wet path alone at full level, as does a blend
    // without positions.
    EXPECT_EQ (single.gainsAt ("off"), (std::pair<double, double> { 0.0, 1.0 }));

    Blend swept;
    swept.sweep = 10;
    swept.positions.push_back ({ "0", "", 0.0, -120.0, 0.0 });
    swept.positions.push_back ({ "10", "", 1.0, 0.0, -120.0 });
    gains = swept.gainsAt ("5");
    // Halfway, the weights are mixed as linear gains, 0 and 1 giving 0.5. Mixing the decibels
    // would give -60 dB, or 0.001.
    EXPECT_NEAR (gains.second, 0.5, 1e-12);
    EXPECT_NEAR (gains.first, 0.5, 1e-12);
    EXPECT_EQ (swept.gainsAt ("0").first, 0.0);
    EXPECT_NEAR (swept.gainsAt ("40").first, 1.0, 1e-12);

    Blend empty;
    empty.sweep = 10;
    EXPECT_EQ (empty.gainsAt ("5"), (std::pair<double, double> { 0.0, 1.0 }));
}

TEST (BlendGains, DryCurveUsesItsGridAndWindow)
{
    Blend blend;
    // Four points over three decades: 20, 200, 2000 and 20000 Hz. The lowest one from 50 Hz up is
    // 200 Hz, whose 6 dB replaces the 9 at 20 Hz.
    blend.grid = { 20, 20000, 4 };
    blend.dry = { 9, 6, 3, 0 };
    const auto curve = blendDryCurve (blend);
    ASSERT_EQ (curve.size(), 4u);
    EXPECT_EQ (curve[0], 6.0); // held below 50 Hz
    // Three values no longer fit the four-point grid, so there is no curve.
    blend.dry.pop_back();
    EXPECT_TRUE (blendDryCurve (blend).empty());
}
