/*
 * Turns the parsed keys of a description into a filled Cab. cabFromKeys resets the Cab and passes
 * it through the read functions, each of which fills one group of fields and supplies fallback
 * values; some use fields set by an earlier one. generateModes comes last and draws the breakup
 * modes and the spread between drivers from a generator seeded by the keys. The result depends on
 * the exact sequence of draws, so adding, removing or reordering one changes the modes that
 * follow.
 */
#include "cabinet/Cab.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace cabir::synth
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr long long maxModes = 256;

// Amplitude decibels: 20 dB gives 10, and -6 dB gives about 0.501.
double dbToGain (double db) { return std::pow (10.0, db / 20.0); }

// The n-th number of a list key, or the fallback when the list is shorter.
double nth (const std::vector<double>& list, size_t n, double fallback)
{
    return n < list.size() ? list[n] : fallback;
}

// The key's numbers, or its default text's numbers when the key is missing.
std::vector<double> listOrDefault (const Keys& keys, const std::string& key, std::vector<double> fallback)
{
    // A key that is present replaces the whole default list, even when it has fewer numbers; the
    // callers fill the gaps through nth.
    return hasKey (keys, key) ? readNumberList (keys, key) : fallback;
}

// Uniform numbers in [0, 1) made of two consecutive generator outputs.
class Uniform
{
public:
    explicit Uniform (uint32_t seed) : engine (seed) {}

    double next()
    {
        // The two outputs are drawn in separate statements because C++ does not fix the order of
        // calls within one expression. The first becomes the low 32 bits and the second the high
        // 32 bits of a 64-bit number, which is then divided by 2 to the 64.
        const double a = static_cast<double> (engine());
        const double b = static_cast<double> (engine());
        return (a + b * 4294967296.0) / 18446744073709551616.0;
    }

    double in (double lo, double hi) { return lo + next() * (hi - lo); }

private:
    std::mt19937 engine;
};

void readGeometry (Cab& cab, const Keys& keys)
{
    cab.driverXy = readPairs (keys, "driver_xy");
    cab.effectiveRadiusM = readNumber (keys, "effective_radius_m", 0.105);
    cab.coneDepthFraction = readNumber (keys, "cone_depth_fraction_of_radius", 0.25);
    const auto baffle = listOrDefault (keys, "baffle", { 0.6, 0.6, 0.4 });
    cab.baffleWidthM = nth (baffle, 0, 0.6);
    cab.baffleHeightM = nth (baffle, 1, 0.6);
    cab.baffleDepthM = nth (baffle, 2, 0.4);
}

void readBack (Cab& cab, const Keys& keys)
{
    const auto alignment = readWord (keys, "alignment", "sealed");
    cab.ported = alignment == "ported";
    // A half-open back counts as open too, so "half" sets both flags. A word other than "ported",
    // "open" or "half" leaves all three false, the same as "sealed".
    cab.openBack = alignment == "open" || alignment == "half";
    cab.halfBack = alignment == "half";
    cab.openBackLowpassHz = readNumber (keys, "open_back_lowpass_hz", 150.0);
    cab.openBackLoss = readNumber (keys, "open_back_loss", 0.48);
    cab.halfBackClosedFraction = readNumber (keys, "half_back_closed_fraction", 0.5);
    cab.halfBackQ = readNumber (keys, "half_back_Q", 1.2);
    // The key is a number used as a switch: above zero means on.
    cab.openBackFullBelowStep = readNumber (keys, "open_back_full_below_step", 0.0) > 0.0;
    cab.backWallM = readNumber (keys, "back_wall_m", 0.0);
    cab.backWallReflection = readNumber (keys, "back_wall_reflection", 0.0);
    cab.openBackCavityShare = readNumber (keys, "open_back_cavity_share", 1.0);
    cab.boxQ = readNumber (keys, "box_q_factor", 1.0);
    cab.openQ = readNumber (keys, "open_q_factor", 1.0);

    const auto echo = readNumberList (keys, "box_echo");
    // The echo needs its first three numbers together; with fewer, the fields keep the defaults of
    // Cab. The optional fourth is brought to 1, 3 or 7 paths: 1.5 gives 1, 5 gives 3 and 7 or more
    // gives 7. Without it there are 3.
    if (echo.size() >= 3)
    {
        cab.echoGain = echo[0];
        cab.echoLowHz = echo[1];
        cab.echoHighHz = echo[2];
        if (echo.size() >= 4)
            cab.echoPaths = echo[3] < 2.0 ? 1 : (echo[3] < 7.0 ? 3 : 7);
        else
            cab.echoPaths = 3;
    }
}

void readDriverAndBox (Cab& cab, const Keys& keys)
{
    const auto ts = listOrDefault (keys, "ts", { 50.0, 0.4, 30.0 });
    // Missing places are filled one by one: a "ts" list holding only 40 gives 40 Hz, 0.4 and 30
    // litres.
    cab.fsHz = nth (ts, 0, 50.0);
    cab.qts = nth (ts, 1, 0.4);
    cab.vasLitres = nth (ts, 2, 30.0);
    const auto chamber = listOrDefault (keys, "chamber", { 60.0, 1.0, 1.0 });
    cab.chamberLitres = nth (chamber, 0, 60.0);
    cab.chamberDrivers = nth (chamber, 1, 1.0);
    cab.chamberCount = nth (chamber, 2, 1.0);
    cab.fbHz = readNumber (keys, "fb_hz", 45.0);
    cab.portLossQ = readNumber (keys, "port_loss_Q", 8.0);
    cab.portRear = readWord (keys, "port_face", "front") == "rear";
    // Only the presence of the key is noted here; readBodyAndHorn uses it to choose how the horn
    // level is computed.
    cab.hasHornAtMic = hasKey (keys, "horn_at_mic_db");
    cab.coneFixedMassFraction = readNumber (keys, "cone_fixed_mass_fraction", 0.0);
    cab.coilCornerHz = readNumber (keys, "coil_corner_hz", 0.0);
}

void readPort (Cab& cab, const Keys& keys)
{
    const auto port = readPairs (keys, "equivalent_port_xy");
    // Only the first pair is used; without one the port position keeps the defaults of Cab.
    if (! port.empty())
    {
        cab.portX = port.front().x;
        cab.portY = port.front().y;
    }
    cab.portAreaCm2 = readNumber (keys, "equivalent_port_area_cm2", 150.0);
    // portRear must already be set by readDriverAndBox. The factor applies to the fallback area as
    // well: 150 becomes 52.5 square centimetres for a rear port.
    if (cab.portRear)
        cab.portAreaCm2 *= 0.35;
    cab.portLeakLowpassHz = readNumber (keys, "port_high_frequency_leakage_lowpass_hz", 700.0);
}

void readCone (Cab& cab, const Keys& keys)
{
    cab.wooferLowpassHz = readNumber (keys, "woofer_lowpass_hz", 5000.0);
    cab.wooferEnvelopeQ = readNumber (keys, "woofer_envelope_Q", 0.707);
    const auto breakup = readRange (keys, "breakup_hz", 1200.0, 7000.0);
    // Without its own key the decoupling starts at the lower end of the breakup range, 1200 Hz if
    // that is missing too.
    cab.coneDecoupleHz = readNumber (keys, "cone_decouple_hz", breakup.first);

    const auto second = readNumberList (keys, "woofer_lowpass_second");
    // This list and the three after it are taken whole or not at all: one that is too short is
    // ignored and the fields keep their defaults.
    if (second.size() >= 2)
    {
        cab.wooferSecondHz = second[0];
        cab.wooferSecondQ = second[1];
    }
    const auto capTop = readNumberList (keys, "cap_top");
    if (capTop.size() >= 4)
        cab.capTop = { dbToGain (capTop[0]), capTop[1], capTop[2], capTop[3] };
    const auto topTail = readNumberList (keys, "top_tail");
    if (topTail.size() >= 3)
        cab.tailTop = { dbToGain (topTail[0]), topTail[1], topTail[2] };
    const auto boxTail = readNumberList (keys, "box_tail");
    // The first and fifth numbers are levels in dB and become the two leading gains; the second to
    // fourth follow unchanged. The list order therefore differs from the field order.
    if (boxTail.size() >= 5)
        cab.boxTail = { dbToGain (boxTail[0]), dbToGain (boxTail[4]), boxTail[1], boxTail[2], boxTail[3] };

    cab.coneDecoupleFloor = readNumber (keys, "cone_decouple_floor", 0.0);
    cab.coneFloorJitterMs = readNumber (keys, "cone_floor_jitter_ms", 0.3);
    const double floorLowpass = readNumber (keys, "cone_floor_lowpass_hz", 0.0);
    // Zero or a negative value means no separate corner, and the woofer's own is used.
    // wooferLowpassHz must have been read before this.
    cab.coneFloorLowpassHz = floorLowpass > 0.0 ? floorLowpass : cab.wooferLowpassHz;
}

void readBodyAndHorn (Cab& cab, const Keys& keys)
{
    cab.bodyEq = readTriples (keys, "body_eq");
    // The "top_eq" peaks join the same list behind the "body_eq" ones, so code that walks bodyEq
    // sees no difference between them.
    for (const auto& peak : readTriples (keys, "top_eq"))
        cab.bodyEq.push_back (peak);
    cab.cavityModes = readTriples (keys, "cavity_modes");
    // The per-chamber key is consulted only when "cavity_modes" yields nothing.
    if (cab.cavityModes.empty())
        cab.cavityModes = readTriples (keys, "cavity_modes_per_chamber");
    cab.panelModes = readTriples (keys, "panel_modes");

    // A horn needs both conditions: the word must not be "absent" and a position must be given.
    // With "horn" missing, the position alone decides.
    if (readWord (keys, "horn", "present") != "absent")
    {
        const auto horn = readPairs (keys, "horn_xy");
        cab.horn = ! horn.empty();
        if (cab.horn)
        {
            cab.hornX = horn.front().x;
            cab.hornY = horn.front().y;
        }
    }
    cab.hornCrossoverHz = readNumber (keys, "horn_crossover_hz", 4000.0);
    cab.hornFilterQ = readNumber (keys, "horn_filter_Q", 0.707);
    // A level given at the microphone replaces the sum of sensitivity and attenuator. With none of
    // the three keys the level is 6 - 6 = 0 dB.
    cab.hornLevelDb = cab.hasHornAtMic
                        ? readNumber (keys, "horn_at_mic_db", -10.0)
                        : readNumber (keys, "horn_sensitivity_relative_one_woofer_db", 6.0)
                              + readNumber (keys, "horn_attenuator_db", -6.0);
    cab.hornLowpassHz = readNumber (keys, "horn_lowpass_hz", 17000.0);
    cab.hornExtraAcousticDepthM = readNumber (keys, "horn_extra_acoustic_depth_m", 0.04);
    cab.hornResponseEq = readTriples (keys, "horn_response_eq");
    cab.diffractionTotalAmplitudeDb = readNumber (keys, "diffraction_total_amplitude_db", -24.0);
    cab.diffractionLowpassHz = readNumber (keys, "diffraction_lowpass_hz", 4000.0);
}

void readMicrophone (Cab& cab, const Keys& keys)
{
    cab.proximityStrength = readNumber (keys, "proximity_strength", 1.0);
    cab.proximityCornerHz = readNumber (keys, "proximity_corner_hz", 0.0);
    cab.micTopCornerHz = readNumber (keys, "mic_top_corner_hz", 0.0);
    cab.figure8 = readWord (keys, "mic_pattern", "cardioid") == "figure8";
    cab.micHighpassHz = readNumber (keys, "mic_highpass_hz", 35.0);
    cab.micLowpassHz = readNumber (keys, "mic_lowpass_hz", 12000.0);
    cab.proximityShelfHz = readNumber (keys, "proximity_shelf_hz", 140.0);
    cab.proximityGainAt50mmDb = readNumber (keys, "proximity_gain_at_50mm_db", 2.5);
    cab.proximityMaxDb = readNumber (keys, "proximity_max_db", 6.0);
    cab.micExtraLossAt6k45degDb = readNumber (keys, "mic_extra_loss_at_6k_45deg_db", 4.0);
    const auto offAxis = readNumberList (keys, "mic_off_axis");
    if (offAxis.size() >= 2)
    {
        cab.micOffAxisDb = offAxis[0];
        cab.micOffAxisHz = offAxis[1];
    }
    cab.micPresenceEq = readTriples (keys, "mic_presence_eq");

    // The inner read is the fallback of the outer one: "mic_distance_m" wins, then the distance
    // from the cap plane, then 0.05 m.
    cab.micDistanceM = readNumber (keys, "mic_distance_m", readNumber (keys, "mic_distance_from_cap_plane_m", 0.05));
    cab.micX = readNumber (keys, "mic_radial_offset_fraction", 0.0);
    cab.micY = 0.0;
    cab.micAngleDeg = readNumber (keys, "mic_axis_tilt_deg", 0.0);
    // These copies are taken after the fallbacks have been resolved, so they hold the placement
    // the keys describe, apart from the working fields above.
    cab.textMicDistanceM = cab.micDistanceM;
    cab.textMicRadialOffsetFraction = cab.micX;
    cab.textMicAxisTiltDeg = cab.micAngleDeg;
}

void readPlace (Cab& cab, const Keys& keys)
{
    cab.baffleStepDepthDb = readNumber (keys, "baffle_step_depth_db", 0.5);
    cab.floorGapM = readNumber (keys, "floor_gap_m", 0.0);
    cab.floorReflection = readNumber (keys, "floor_reflection", 0.0);
    cab.roomWidthM = readNumber (keys, "room_width_m", 0.0);
    cab.roomLengthM = readNumber (keys, "room_length_m", 0.0);
    cab.roomHeightM = readNumber (keys, "room_height_m", 0.0);
    cab.roomBackM = readNumber (keys, "room_back_m", 1.0);
    cab.roomSideM = readNumber (keys, "room_side_m", 0.0);
    cab.roomAbsorption = readNumber (keys, "room_absorption", 0.3);
    // Falls back to the absorption just read, so a room with one figure absorbs equally in both
    // fields.
    cab.roomAbsorptionHigh = readNumber (keys, "room_absorption_high", cab.roomAbsorption);
    cab.roomTail = readNumber (keys, "room_tail", 1.0);
    cab.lengthMs = readNumber (keys, "length_ms", 200.0);
    cab.tailFadeMs = readNumber (keys, "tail_fade_ms", 30.0);
}

// The base list of breakup modes; every draw is its own statement so the order is fixed.
std::vector<Mode> baseModes (const Keys& keys, Uniform& u)
{
    const auto [fLo, fHi] = readRange (keys, "breakup_hz", 1200.0, 7000.0);
    const auto [qLo, qHi] = readRange (keys, "mode_Q", 3.0, 9.0);
    const auto [rLo, rHi] = readRange (keys, "mode_residue_abs", 0.08, 0.4);
    // A cone has a few dozen modes; the cap only keeps a mistyped count from exhausting memory.
    const long long n = std::min<long long> (readInteger (keys, "mode_count", 16), maxModes);
    const double g = readNumber (keys, "mode_gain", 1.0);
    const double j = readNumber (keys, "mode_spacing_jitter_fraction", 0.2);
    const double s = readNumber (keys, "mode_axisymmetric_share", 0.25);
    const double e = readNumber (keys, "mode_asymmetry_eps", 0.0);
    const bool levelForm = hasKey (keys, "mode_level_rel_piston_db_first3");
    const auto first3 = readRange (keys, "mode_level_rel_piston_db_first3", 4.0, 8.0);
    const auto rest = readRange (keys, "mode_level_rel_piston_db_rest", -2.0, 4.0);

    std::vector<Mode> modes;
    // Returns before any draw, so with no modes the driver gains start from the first numbers of
    // the generator.
    if (n <= 0)
        return modes;
    // The modes are spaced evenly in the logarithm of frequency. With 16 modes from 1200 to 7000
    // Hz, the step is ln(5.833) / 15, about 0.118, or a ratio of 1.125 between neighbours. A
    // single mode would make n - 1 zero, hence the divisor of 1.
    const double step = std::log (fHi / fLo) / (n >= 3 ? static_cast<double> (n - 1) : 1.0);
    modes.reserve (static_cast<size_t> (n));
    for (long long i = 0; i < n; ++i)
    {
        Mode mode;
        const double jitter = u.next();
        // The jitter shifts a mode by at most j steps either way, so the first and last can fall
        // slightly outside the range: at j = 0.2 and the step above, the lowest possible first
        // mode is about 1172 Hz.
        mode.freqHz = fLo * std::exp ((static_cast<double> (i) + j * (2.0 * jitter - 1.0)) * step);
        // Interpolates by ratio, not by difference: a draw of 0.5 between 3 and 9 gives about 5.2
        // instead of 6.
        mode.q = qLo * std::pow (qHi / qLo, u.next());
        const double magnitude = u.in (rLo, rHi);
        mode.residue = magnitude * g;
        if (u.next() < 0.5)
            mode.residue = -mode.residue;
        // The cast cuts off the fraction, so the factor just under 7 gives the whole numbers 0 to
        // 6.
        mode.radialIndex = static_cast<int32_t> (u.next() * 6.999);
        // Drawn in both forms although the level form chooses its own index below; dropping it
        // there would shift the later draws.
        const auto angular = static_cast<int32_t> (u.next() * 3.999);
        mode.angularPhase = 2.0 * pi * u.next();
        mode.radialPhase = pi * u.next();

        if (! levelForm)
        {
            mode.angularIndex = angular;
            mode.asymmetry = 0.0;
        }
        else
        {
            const auto& range = i < 3 ? first3 : rest;
            const double levelDb = u.in (range.first, range.second);
            // Replaces the residue drawn above with the difference between the level's gain and 1:
            // 6 dB gives about 0.995, and -2 dB about -0.206. The range comes from first3 for the
            // first three modes and from rest after that.
            mode.residue = dbToGain (levelDb) - 1.0;
            // The second draw happens only for levels above 0 dB, because the test stops at the
            // first false part. The number of draws per mode thus depends on the level.
            if (levelDb > 0.0 && u.next() < 0.3)
                mode.residue = -mode.residue;
            // s is the chance of index 0, a quarter by default; the other modes get 1, 2 or 3.
            if (s > u.next())
                mode.angularIndex = 0;
            else
                mode.angularIndex = 1 + static_cast<int32_t> (u.next() * 2.999);
            mode.asymmetry = u.next() < 0.5 ? -e : e;
        }
        modes.push_back (mode);
    }
    return modes;
}

void generateModes (Cab& cab, const Keys& keys)
{
    // The seed is reduced modulo 2 to the 32, so a negative one is accepted too: -1 becomes
    // 4294967295.
    Uniform u (static_cast<uint32_t> (static_cast<unsigned long long> (readInteger (keys, "seed", 1))));
    const auto base = baseModes (keys, u);
    const auto [pLo, pHi] = readRange (keys, "driver_mode_frequency_spread_percent", -1.5, 1.5);
    const auto [rdLo, rdHi] = readRange (keys, "driver_mode_residue_spread_db", -1.0, 1.0);
    const auto [snLo, snHi] = readRange (keys, "driver_sensitivity_spread_db", -0.5, 0.5);

    for (size_t d = 0; d < cab.driverXy.size(); ++d)
    {
        // Each driver starts from a copy of the same base modes and differs only by the draws
        // below. They run driver by driver, a frequency and a residue per mode and then one gain,
        // so appending a driver leaves the earlier ones unchanged.
        auto modes = base;
        for (auto& mode : modes)
        {
            // The spread is in percent: a draw of 1.5 multiplies the frequency by 1.015.
            mode.freqHz *= 1.0 + u.in (pLo, pHi) * 0.01;
            mode.residue *= dbToGain (u.in (rdLo, rdHi));
        }
        cab.driverModes.push_back (std::move (modes));
        cab.driverGains.push_back (dbToGain (u.in (snLo, snHi)));
    }
}
} // namespace

void cabFromKeys (Cab& cab, const Keys& keys)
{
    // Clears what an earlier call left; the driver modes and gains are appended, so they would
    // otherwise pile up.
    cab = Cab();
    // The order matters: readDriverAndBox sets portRear for readPort and hasHornAtMic for
    // readBodyAndHorn, and generateModes needs the driver positions from readGeometry to know how
    // many drivers there are.
    readGeometry (cab, keys);
    readBack (cab, keys);
    readDriverAndBox (cab, keys);
    readPort (cab, keys);
    readCone (cab, keys);
    readBodyAndHorn (cab, keys);
    readMicrophone (cab, keys);
    readPlace (cab, keys);
    generateModes (cab, keys);
}
} // namespace cabir::synth
