// The tone curve under a knob: band responses, the entry's own bands against its last
// position's bands or table, and the flat curve.
#include "console/ToneCurve.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using tonewell::face::ToneCurve;
using vardo::rigplayer::BandType;
using Section = vardo::rigplayer::Section;

TEST (ToneCurve, BandResponsesReachTheirGain)
{
    struct Case
    {
        const char* what;
        ToneCurve::Band band;
        double f;
        double db;
    };
    const std::vector<Case> cases {
        { "peak at its centre", { 1, 1000, 0.7, 6, 0 }, 1000, 6 },
        { "low shelf far below", { 0, 1000, 0.7, -9, 0 }, 1, -9 },
        { "low shelf far above", { 0, 1000, 0.7, -9, 0 }, 1.0e6, 0 },
        { "high shelf far above", { 2, 1000, 0.7, 12, 0 }, 1.0e6, 12 },
        { "tilt hangs around its pivot, top", { 3, 1000, 0.7, 12, 0.25 }, 1.0e6, 9 },
        { "tilt hangs around its pivot, bottom", { 3, 1000, 0.7, 12, 0.25 }, 1, -3 },
        { "no frequency", { 1, 0, 0.7, 6, 0 }, 1000, 0 },
        { "no Q", { 1, 1000, 0, 6, 0 }, 1000, 0 },
        { "unknown kind", { 4, 1000, 0.7, 6, 0 }, 1000, 0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (ToneCurve::responseDb (c.band, c.f), c.db, 0.01) << c.what;
}

Section withTable (std::vector<std::vector<double>> tables)
{
    Section entry;
    for (auto& table : tables)
    {
        Section::Position position;
        position.db = std::move (table);
        entry.positions.push_back (position);
    }
    return entry;
}

Section withBand (BandType type, double hz, double first, double second)
{
    Section entry;
    vardo::rigplayer::BandRange band;
    band.type = type;
    band.hz = hz;
    band.q = 0.7;
    band.rangeDb[0] = first;
    band.rangeDb[1] = second;
    entry.bands.push_back (band);
    return entry;
}

TEST (ToneCurve, AFlatToneIsFortyHalves)
{
    const std::vector<float> flat (40, 0.5f);
    Section none;
    EXPECT_EQ (ToneCurve::of (none), flat);
    EXPECT_EQ (ToneCurve::of (withBand (BandType::Bell, 1000, 0, 0)), flat);
    EXPECT_EQ (ToneCurve::of (withTable ({ { 3, 3, 3 } })), flat);
    EXPECT_EQ (ToneCurve::of (withTable ({ { 1.0 } })), flat);         // one value is no table
    EXPECT_EQ (ToneCurve::of (withTable ({ { 0.0, 0.05 } })), flat);   // under 0.1 dB of change
}

TEST (ToneCurve, ShapesFollowTheEntry)
{
    // The second gain counts when it is set; a low cut then rises from 0 to 1.
    const auto cut = ToneCurve::of (withBand (BandType::LowShelf, 200, 12, -12));
    ASSERT_EQ (cut.size(), 40u);
    EXPECT_FLOAT_EQ (cut.front(), 0.0f);
    EXPECT_FLOAT_EQ (cut.back(), 1.0f);
    EXPECT_TRUE (std::is_sorted (cut.begin(), cut.end()));

    const auto boost = ToneCurve::of (withBand (BandType::LowShelf, 200, 12, 0));
    EXPECT_FLOAT_EQ (boost.front(), 1.0f);
    EXPECT_FLOAT_EQ (boost.back(), 0.0f);

    // A peak at 1 kHz is highest at the point nearest 1 kHz (point 22 of the 30 Hz to 16 kHz sweep).
    const auto peak = ToneCurve::of (withBand (BandType::Bell, 1000, 0, 8));
    EXPECT_EQ (std::max_element (peak.begin(), peak.end()) - peak.begin(), 22);
    EXPECT_NEAR (ToneCurve::frequencyAt (0), 30.0, 1e-9);
    EXPECT_NEAR (ToneCurve::frequencyAt (39), 16000.0, 1e-6);

    // Without bands of its own the last position's table is read on its log grid.
    const auto rising = ToneCurve::of (withTable ({ { 10, 0 }, { 0, 10 } }));
    EXPECT_FLOAT_EQ (rising.front(), 0.0f);
    EXPECT_FLOAT_EQ (rising.back(), 1.0f);
    EXPECT_TRUE (std::is_sorted (rising.begin(), rising.end()));
    // Linear in log frequency: the middle point lies half way between the ends.
    EXPECT_NEAR (rising[19] + rising[20], 1.0f, 0.03f);
}

TEST (ToneCurve, TheLastPositionsBandsComeBeforeItsTable)
{
    auto entry = withTable ({ { 0, 10 } });
    vardo::rigplayer::Band cut;
    cut.type = BandType::HighShelf;
    cut.hz = 2000;
    cut.q = 0.7;
    cut.gainDb = -12;
    entry.positions.back().bands.push_back (cut);
    const auto curve = ToneCurve::of (entry);
    EXPECT_FLOAT_EQ (curve.front(), 1.0f);
    EXPECT_FLOAT_EQ (curve.back(), 0.0f);
}
} // namespace
