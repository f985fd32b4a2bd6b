#include "cabinet/Cab.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace cabir::synth;

namespace
{
Cab cabOf (const Keys& keys)
{
    Cab cab;
    cabFromKeys (cab, keys);
    return cab;
}

bool sameModes (const Cab& a, const Cab& b)
{
    if (a.driverModes.size() != b.driverModes.size() || a.driverGains != b.driverGains)
        return false;
    for (size_t d = 0; d < a.driverModes.size(); ++d)
    {
        if (a.driverModes[d].size() != b.driverModes[d].size())
            return false;
        for (size_t m = 0; m < a.driverModes[d].size(); ++m)
        {
            const auto& x = a.driverModes[d][m];
            const auto& y = b.driverModes[d][m];
            if (x.freqHz != y.freqHz || x.q != y.q || x.residue != y.residue || x.radialIndex != y.radialIndex
                || x.angularIndex != y.angularIndex || x.angularPhase != y.angularPhase || x.radialPhase != y.radialPhase
                || x.asymmetry != y.asymmetry)
                return false;
        }
    }
    return true;
}

const Keys twoDrivers { { "driver_xy", "-0.1/0, 0.1/0" } };
} // namespace

TEST (CabRecord, AnEmptyMapGivesTheDefaults)
{
    const Cab cab = cabOf ({});
    EXPECT_TRUE (cab.driverXy.empty());
    EXPECT_TRUE (cab.driverModes.empty());
    EXPECT_TRUE (cab.driverGains.empty());
    EXPECT_EQ (cab.baffleWidthM, 0.6);
    EXPECT_EQ (cab.baffleHeightM, 0.6);
    EXPECT_EQ (cab.baffleDepthM, 0.4);
    EXPECT_EQ (cab.fsHz, 50.0);
    EXPECT_EQ (cab.qts, 0.4);
    EXPECT_EQ (cab.vasLitres, 30.0);
    EXPECT_EQ (cab.chamberLitres, 60.0);
    EXPECT_FALSE (cab.ported || cab.openBack || cab.halfBack || cab.horn);
    EXPECT_EQ (cab.coneDecoupleHz, 1200.0);
    EXPECT_EQ (cab.coneFloorLowpassHz, 5000.0);
    EXPECT_EQ (cab.hornLevelDb, 0.0);
    EXPECT_EQ (cab.lengthMs, 200.0);
    EXPECT_EQ (cab.tailFadeMs, 30.0);
    EXPECT_EQ (cab.micDistanceM, 0.05);
    EXPECT_EQ (cab.echoPaths, 3);
    EXPECT_EQ (cab.referenceDelayS, -1.0);
}

TEST (CabRecord, SpecialReadings)
{
    EXPECT_TRUE (cabOf ({ { "alignment", "half" } }).halfBack);
    EXPECT_TRUE (cabOf ({ { "alignment", "half" } }).openBack);
    EXPECT_TRUE (cabOf ({ { "alignment", "open" } }).openBack);
    EXPECT_FALSE (cabOf ({ { "alignment", "open" } }).halfBack);
    EXPECT_TRUE (cabOf ({ { "alignment", "ported" } }).ported);
    const Cab sealed = cabOf ({ { "alignment", "sealed" } });
    EXPECT_FALSE (sealed.ported || sealed.openBack || sealed.halfBack);

    EXPECT_FALSE (cabOf ({ { "horn", "absent" }, { "horn_xy", "0/0.2" } }).horn);
    const Cab horn = cabOf ({ { "horn_xy", "0.1/0.2" } });
    EXPECT_TRUE (horn.horn);
    EXPECT_EQ (horn.hornY, 0.2);
    EXPECT_FALSE (cabOf ({ { "horn", "present" } }).horn) << "no position, no horn";
    EXPECT_EQ (cabOf ({ { "horn_at_mic_db", "" } }).hornLevelDb, -10.0);
    EXPECT_TRUE (cabOf ({ { "horn_at_mic_db", "" } }).hasHornAtMic);
    EXPECT_EQ (cabOf ({ { "horn_sensitivity_relative_one_woofer_db", "9" } }).hornLevelDb, 3.0);

    struct Echo
    {
        const char* text;
        double gain, low, high;
        int paths;
    };
    for (const auto& e : { Echo { "1/2", 0, 300, 3000, 3 }, Echo { "-0.35/400/2000/1", -0.35, 400, 2000, 1 },
                           Echo { "0.2/100/900", 0.2, 100, 900, 3 }, Echo { "0.2/100/900/5", 0.2, 100, 900, 3 },
                           Echo { "0.2/100/900/9", 0.2, 100, 900, 7 } })
    {
        const Cab cab = cabOf ({ { "box_echo", e.text } });
        EXPECT_EQ (cab.echoGain, e.gain) << e.text;
        EXPECT_EQ (cab.echoLowHz, e.low) << e.text;
        EXPECT_EQ (cab.echoHighHz, e.high) << e.text;
        EXPECT_EQ (cab.echoPaths, e.paths) << e.text;
    }

    EXPECT_EQ (cabOf ({ { "cap_top", "-22/8500/9500" } }).capTop.gain, 0.0);
    EXPECT_DOUBLE_EQ (cabOf ({ { "cap_top", "-22/8500/9500/1.4" } }).capTop.gain, std::pow (10.0, -1.1));
    EXPECT_DOUBLE_EQ (cabOf ({ { "box_tail", "-9/200/1500/20/-17" } }).boxTail.openGain, std::pow (10.0, -17.0 / 20.0));
    EXPECT_DOUBLE_EQ (cabOf ({ { "port_face", "rear" } }).portAreaCm2, 52.5);
    EXPECT_EQ (cabOf ({ { "cone_floor_lowpass_hz", "0" }, { "woofer_lowpass_hz", "4100" } }).coneFloorLowpassHz, 4100.0);
    EXPECT_EQ (cabOf ({ { "breakup_hz", "1300..7000" } }).coneDecoupleHz, 1300.0);
    EXPECT_EQ (cabOf ({ { "breakup_hz", "900" } }).coneDecoupleHz, 900.0);
    EXPECT_EQ (cabOf ({ { "cavity_modes", "none" }, { "cavity_modes_per_chamber", "500/4/0.1" } }).cavityModes.size(), 1u);
    EXPECT_EQ (cabOf ({ { "body_eq", "100/1/1" }, { "top_eq", "8000/2/1, 16000/1.2/-1" } }).bodyEq.size(), 3u);
    EXPECT_EQ (cabOf ({ { "mic_distance_from_cap_plane_m", "0.12" } }).micDistanceM, 0.12);
    EXPECT_EQ (cabOf ({ { "room_absorption", "0.6" } }).roomAbsorptionHigh, 0.6);
    const Cab place = cabOf ({ { "mic_distance_m", "0.2" }, { "mic_radial_offset_fraction", "0.5" }, { "mic_axis_tilt_deg", "30" } });
    EXPECT_EQ (place.textMicDistanceM, 0.2);
    EXPECT_EQ (place.textMicRadialOffsetFraction, 0.5);
    EXPECT_EQ (place.textMicAxisTiltDeg, 30.0);
    EXPECT_EQ (cabOf ({ { "ts", "70" } }).qts, 0.4) << "missing numbers of a short list take the defaults";
}

TEST (CabRecord, ModesFollowTheSeededGenerator)
{
    // The first uniform number of a generator seeded with 1 is made of its first two outputs.
    std::mt19937 reference (1);
    const double a = reference();
    const double b = reference();
    EXPECT_DOUBLE_EQ ((a + b * 4294967296.0) / 18446744073709551616.0, 0.9971848082302656);

    // One mode, no jitter: its frequency is exactly the low end of the breakup range.
    Keys one = twoDrivers;
    one["mode_count"] = "1";
    one["mode_spacing_jitter_fraction"] = "0";
    one["breakup_hz"] = "1000..4000";
    one["driver_mode_frequency_spread_percent"] = "0";
    const Cab single = cabOf (one);
    ASSERT_EQ (single.driverModes.size(), 2u);
    ASSERT_EQ (single.driverModes[0].size(), 1u);
    EXPECT_DOUBLE_EQ (single.driverModes[0][0].freqHz, 1000.0);

    // With the default seed of 1, the first draw of mode 0 is 0.99718...: with jitter j the
    // frequency is fLo * exp ((j * (2U - 1)) * ln (fHi / fLo)).
    one["mode_spacing_jitter_fraction"] = "0.2";
    const double expected = 1000.0 * std::exp (0.2 * (2.0 * 0.9971848082302656 - 1.0) * std::log (4.0));
    EXPECT_NEAR (cabOf (one).driverModes[0][0].freqHz, expected, 1.0e-9);

    Keys none = twoDrivers;
    none["mode_count"] = "0";
    const Cab empty = cabOf (none);
    ASSERT_EQ (empty.driverGains.size(), 2u) << "one gain per driver even without modes";
    EXPECT_TRUE (empty.driverModes[0].empty());
    // The first gain is drawn right after seeding: 10^((lo + U (hi - lo)) / 20) with U = 0.99718...
    EXPECT_NEAR (empty.driverGains[0], std::pow (10.0, (-0.5 + 0.9971848082302656) / 20.0), 1.0e-12);
}

TEST (CabRecord, TheSameKeysGiveTheSameRecordAndTheSeedChangesEveryMode)
{
    Keys keys = twoDrivers;
    keys["mode_count"] = "20";
    keys["mode_level_rel_piston_db_first3"] = "5..9";
    keys["mode_axisymmetric_share"] = "0.5";
    keys["mode_asymmetry_eps"] = "0.2";
    keys["seed"] = "41214";
    const Cab first = cabOf (keys);
    const Cab second = cabOf (keys);
    EXPECT_TRUE (sameModes (first, second));

    keys["seed"] = "41215";
    const Cab other = cabOf (keys);
    for (size_t m = 0; m < first.driverModes[0].size(); ++m)
        EXPECT_NE (first.driverModes[0][m].freqHz, other.driverModes[0][m].freqHz) << m;
    EXPECT_NE (first.driverGains[0], other.driverGains[0]);
    EXPECT_NE (first.driverGains[1], other.driverGains[1]);

    // The level form: residues follow the level ranges, indices and asymmetry stay in range.
    for (const auto& mode : first.driverModes[0])
    {
        EXPECT_GE (mode.radialIndex, 0);
        EXPECT_LE (mode.radialIndex, 6);
        EXPECT_GE (mode.angularIndex, 0);
        EXPECT_LE (mode.angularIndex, 3);
        EXPECT_EQ (std::abs (mode.asymmetry), 0.2);
        EXPECT_GT (mode.freqHz, 1000.0);
        EXPECT_LT (mode.freqHz, 8000.0);
    }
}
