/*
 * Tests the cabinet model from its single parts up to whole impulse responses. A description table
 * and a Shot go through assembleCab into a Cab; prepareContext derives the cone points, microphone
 * pose and delays from it, evaluateBin computes one frequency bin, and render turns the bins into
 * samples. The tests enter this chain at different stages, using either the built-in 4x12 box or a
 * tiny sealed one whose keys can be overridden. Many compare two renders that differ in a single
 * key.
 */
#include "CabinetProbe.h"

#include "cabinet/BinContext.h"
#include "cabinet/BuiltInTables.h"
#include "cabinet/CabRender.h"
#include "cabinet/ComplexFft.h"
#include "cabinet/ModelMath.h"
#include "cabinet/NoiseTail.h"
#include "cabinet/PairRenderer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <stdexcept>

using namespace cabir::synth;
using namespace cabinet_probe;

namespace
{
constexpr double pi = 3.14159265358979323846;

Shot closeShot (const char* model = "sm57", double x = 0.0, double angle = 0.0)
{
    Shot shot;
    shot.micModel = model;
    shot.micX = x;
    shot.micDistanceM = 0.03;
    shot.micAngleDeg = angle;
    return shot;
}

Cab guitar4x12 (const Shot& shot = closeShot())
{
    return assembleCab (guitarTable(), "4x12-closed", shot);
}

// A tiny description to try single keys on: one 10" driver in a sealed box.
Cab smallBox (const std::string& extraLines, const Shot& shot = Shot {})
{
    // The extra lines come last so that a key given again, such as length_ms = 200, replaces the
    // default above it.
    const auto table = parseTable ("[b cap]\ndriver_xy = 0/0\nbaffle = 0.5, 0.5, 0.3\nlength_ms = 100\ntail_fade_ms = 15\n"
                                   + extraLines);
    return assembleCab (table, "b", shot);
}

double distance (const ConePoint& p, const MicPose& m)
{
    return std::sqrt ((p.x - m.x) * (p.x - m.x) + (p.y - m.y) * (p.y - m.y) + (p.z - m.z) * (p.z - m.z));
}
} // namespace

TEST (CabModel, ConesAreSampledEvenly)
{
    const Cab cab = guitar4x12();
    const auto points = conePoints (cab, 0.1, -0.2);
    // Stops on a wrong count, since points[16] is read below.
    ASSERT_EQ (points.size(), 112u);
    double sum = 0.0;
    for (const auto& p : points)
    {
        sum += p.weight;
        // The microphone looks along -z, so the cone lies at z = 0 or further away from it.
        EXPECT_LE (p.z, 0.0);
        EXPECT_NEAR (std::hypot (p.x - 0.1, p.y + 0.2), p.rho * cab.effectiveRadiusM, 1.0e-12);
    }
    EXPECT_NEAR (sum, 1.0, 1.0e-12);
    // Point 16 opens the second ring; with 16 points to a ring a segment is 2 pi / 16, and half of
    // that is pi / 16.
    EXPECT_NEAR (points[16].theta - points[0].theta, pi / 16.0, 1.0e-12) << "odd rings turn by half a segment";
}

TEST (CabModel, MicrophonePoseAndReferenceDelay)
{
    const Cab onAxis = smallBox ("", [] { Shot s; s.micX = 0; s.micDistanceM = 0.05; return s; }());
    const auto pose = micPoseOf (onAxis);
    EXPECT_DOUBLE_EQ (pose.axisX, 0.0);
    EXPECT_DOUBLE_EQ (pose.axisY, 0.0);
    EXPECT_DOUBLE_EQ (pose.axisZ, -1.0);

    Shot tilted;
    tilted.micX = 0.0;
    tilted.micAngleDeg = 30.0;
    EXPECT_LT (micPoseOf (smallBox ("", tilted)).axisX, 0.0) << "no offset: the tilt turns towards -x";
    tilted.micX = -0.5;
    EXPECT_GT (micPoseOf (smallBox ("", tilted)).axisX, 0.0) << "an offset capsule turns towards the driver's axis";

    // The nearest cone point's sound arrives at time 0, the moment the pair path aligns to.
    const Cab cab = guitar4x12 (closeShot ("sm57", 0.4, 20.0));
    const auto context = prepareContext (cab, 1024);
    double nearest = 1.0e9;
    for (const auto& driver : context.drivers)
        for (const auto& p : driver.points)
            nearest = std::min (nearest, distance (p, context.mic));
    EXPECT_NEAR (nearest / 343.0 - context.tRef, 0.0, 1.0e-15);
    // earliestArrival works from the Cab alone, so it must find the same nearest point as the
    // prepared context, or paired microphones would be aligned to another moment.
    EXPECT_NEAR (earliestArrival (cab), context.tRef, 1.0e-15);
}

TEST (CabModel, SeededHashesAndNoiseTails)
{
    // Pinned hash values: another result would change the seeded jitter and noise, and with them
    // the sound of existing cabinets.
    EXPECT_EQ (math::lowbias32 (1), 1753845952u);
    const Cab paper = assembleCab (guitarTable(), "4x12-closed", [] { Shot s; s.speaker = "mid"; s.cone = "paper"; return s; }());
    ASSERT_GT (paper.coneDecoupleFloor, 0.0);
    const auto context = prepareContext (paper, 1024);
    // The hash of 1 divided by 2^32 is about 0.408, which scales the 0.3 ms span to about 0.1225
    // ms, held in seconds.
    EXPECT_DOUBLE_EQ (context.drivers[0].jitterS[0], 1753845952.0 / 4294967296.0 * 0.3 * 0.001);

    const Cab cab = guitar4x12();
    EXPECT_EQ (boxNoiseSeed (cab), 2483893229u);
    const size_t n = 4096;
    auto spectrum = noiseTail (20.0, cab, n, 2654435769u);
    double energy = 0.0;
    for (const auto& v : spectrum)
        energy += std::norm (v);
    // By Parseval, the bin energies of an unscaled transform sum to n times the energy in time,
    // hence the division.
    EXPECT_NEAR (energy / static_cast<double> (n), 1.0, 1.0e-9) << "unit energy";
    fft (spectrum, true);
    // 48 samples are 1 ms at 48 kHz. The inverse transform does not scale, so the result is
    // divided by n here.
    for (size_t i = 0; i < 48; ++i)
        EXPECT_LT (std::abs (spectrum[i]) / static_cast<double> (n), 1.0e-12) << "silent for the first millisecond";
    // The last argument alone must change the noise, so that tails of one cabinet can differ.
    EXPECT_NE (noiseTail (20.0, cab, n, 0u)[5], noiseTail (20.0, cab, n, 2654435769u)[5]);
}

TEST (CabModel, CoilSpectrumIsHalfASlopeAndMinimumPhase)
{
    Cab cab;
    cab.coilCornerHz = 1300.0;
    const size_t n = 8192;
    auto coil = coilSpectrum (cab, n);
    for (const double f : { 100.0, 1300.0, 5000.0, 15000.0 })
    {
        // The cast cuts down to a whole bin: 100 Hz gives 17.07, so bin 17, which lies at 99.6 Hz.
        // The formula is therefore evaluated at the bin's own frequency.
        const auto k = static_cast<size_t> (f * n / 48000.0);
        const double fk = static_cast<double> (k) * 48000.0 / n;
        // The factor 5, where a first-order low-pass has 10, makes half the slope: -1.5 dB at the
        // corner and about 3 dB per octave above.
        EXPECT_NEAR (20.0 * std::log10 (std::abs (coil[k])), -5.0 * std::log10 (1.0 + (fk / 1300.0) * (fk / 1300.0)), 0.05) << f;
    }
    // Minimum phase: the response is causal and front-loaded.
    fft (coil, true);
    // In a circular response the second half stands for negative time, so a causal one has almost
    // no energy there.
    double early = 0.0, late = 0.0;
    for (size_t i = 0; i < n; ++i)
        (i < n / 2 ? early : late) += std::norm (coil[i]);
    EXPECT_LT (late, 1.0e-6 * early);
    EXPECT_GT (coil[0].real(), 0.0);

    // A corner of 0 switches the coil off: each bin is exactly 1.
    cab.coilCornerHz = 0.0;
    for (const auto& v : coilSpectrum (cab, 64))
        EXPECT_EQ (v, std::complex<double> (1.0, 0.0));
}

TEST (CabModel, MicrophonePatterns)
{
    Cab cab;
    cab.micOffAxisDb = 10.0;
    cab.micOffAxisHz = 12000.0;
    MicPose pose; // facing -z
    // Cardioid: full in front, a tenth of the level at 90 degrees above the off-axis corner.
    const double front = std::abs (heard (cab, pose, 0, 0, -1, 14000.0));
    const double side = std::abs (heard (cab, pose, 1, 0, 0, 14000.0));
    const double sideLow = std::abs (heard (cab, pose, 1, 0, 0, 500.0));
    // A cardioid gives 0.5 at 90 degrees, and the 10 dB off-axis loss multiplies it by 0.316, so
    // about 0.158 remains.
    EXPECT_NEAR (side, 0.5 * std::pow (10.0, -0.5), 1.0e-12);
    EXPECT_NEAR (sideLow, 0.5, 1.0e-12) << "no off-axis loss up to 1 kHz";
    EXPECT_GT (front, 0.99);
    EXPECT_LT (std::abs (heard (cab, pose, 0, 0, 1, 14000.0)), 0.01) << "the back of a cardioid hears little";

    // Figure of eight: the back hears the front inverted; the side hears nothing.
    cab.figure8 = true;
    const auto ahead = heard (cab, pose, 0, 0, -1, 3000.0);
    const auto behind = heard (cab, pose, 0, 0, 1, 3000.0);
    EXPECT_NEAR (std::abs (ahead + behind), 0.0, 1.0e-12);
    EXPECT_NEAR (std::abs (heard (cab, pose, 1, 0, 0, 3000.0)), 0.0, 1.0e-12);

    // Proximity: closer sources get more bass.
    cab.figure8 = false;
    // Dividing by the level at 2 kHz cancels the plain loss with distance, leaving the bass rise
    // by itself.
    const double near = std::abs (heard (cab, pose, 0, 0, -0.02, 60.0)) / std::abs (heard (cab, pose, 0, 0, -0.02, 2000.0));
    const double far = std::abs (heard (cab, pose, 0, 0, -1.0, 60.0)) / std::abs (heard (cab, pose, 0, 0, -1.0, 2000.0));
    EXPECT_GT (near, 2.0 * far);
}

TEST (CabModel, RendersTheSameOnAnyNumberOfThreads)
{
    const Cab cab = assembleCab (guitarTable(), "2x12-open", [] { Shot s = closeShot(); s.speaker = "bright"; s.cone = "paper"; return s; }());
    const auto one = renderWith (cab, 4096, 1);
    // The vectors are compared exactly, so neither the thread count nor the order of finished bins
    // may affect rounding.
    EXPECT_EQ (renderWith (cab, 4096, 3), one);
    EXPECT_EQ (renderWith (cab, 4096, 4), one);
    EXPECT_EQ (render (cab, 4096), one);

    std::vector<std::atomic<int>> seen (100);
    // The last two arguments are the first bin and the thread count, so bin 0 must stay untouched.
    forEachBin (100, [&] (size_t k) { seen[k]++; }, 1, 4);
    EXPECT_EQ (seen[0].load(), 0);
    for (size_t k = 1; k < 100; ++k)
        EXPECT_EQ (seen[k].load(), 1) << k;
    EXPECT_THROW (forEachBin (100, [] (size_t k) { if (k == 90) throw std::runtime_error ("bin"); }, 1, 4), std::runtime_error);
}

TEST (CabModel, LengthAndFade)
{
    const Cab plain = smallBox ("");
    EXPECT_EQ (render (smallBox ("driver_xy = none"), 2048), std::vector<double> (2048, 0.0)) << "no drivers: n zeros";
    // 100 ms are 4800 samples at 48 kHz. A length of 200 ms asks for 9600, which the transform
    // length caps at 8192.
    EXPECT_EQ (render (plain, 8192).size(), 4800u);
    EXPECT_EQ (render (smallBox ("length_ms = 200"), 8192).size(), 8192u);
    EXPECT_EQ (render (smallBox ("length_ms = 200"), 16384).size(), 9600u);

    // The last 15 ms fade out with a raised cosine; the rest is untouched.
    const auto faded = render (plain, 8192);
    const auto open = render (smallBox ("tail_fade_ms = 0"), 8192);
    // The fade takes 15 ms, or 720 samples, so it starts at 4800 - 720 = 4080, where its factor is
    // still 1. At 4440 the factor is 0.5, and at 4799 almost 0.
    for (size_t i = 0; i < 4080; ++i)
        ASSERT_EQ (faded[i], open[i]) << i;
    for (const size_t i : { size_t (4080), size_t (4440), size_t (4799) })
        EXPECT_NEAR (faded[i], open[i] * (0.5 + 0.5 * std::cos (pi * static_cast<double> (i - 4080) / 720.0)), 1.0e-18) << i;
}

TEST (CabModel, BackWallAndHornSwitches)
{
    struct Case
    {
        double fs, fb;
    };
    // The tuning is 0.85 times fs, held between 35 and 55 Hz: 50 gives 42.5, 80 would give 68 and
    // is cut to 55, 30 would give 25.5 and is raised to 35.
    for (const auto& c : { Case { 50.0, 42.5 }, Case { 80.0, 55.0 }, Case { 30.0, 35.0 } })
    {
        Shot shot;
        shot.back = 1;
        const Cab cab = smallBox ("ts = " + std::to_string (c.fs) + ", 0.5, 30\n", shot);
        EXPECT_TRUE (cab.ported);
        EXPECT_DOUBLE_EQ (cab.fbHz, c.fb) << c.fs;
        EXPECT_DOUBLE_EQ (cab.portX, 0.0);
        // The port sits 4.5 cm above the lower edge of the 0.5 m high baffle.
        EXPECT_DOUBLE_EQ (cab.portY, -0.25 + 0.045);
    }

    Shot shot;
    shot.back = 1;
    const Cab own = smallBox ("fb_hz = 60\nequivalent_port_xy = 0.1/0.1\n", shot);
    EXPECT_EQ (own.fbHz, 60.0) << "the description's port tuning and place stay";
    EXPECT_EQ (own.portX, 0.1);

    // -1 keeps the ported alignment of the description; the other values replace it, with 3
    // setting both open flags.
    for (const int back : { -1, 0, 2, 3 })
    {
        shot.back = back;
        const Cab cab = smallBox ("alignment = ported\n", shot);
        EXPECT_EQ (cab.ported, back == -1) << back;
        EXPECT_EQ (cab.openBack, back == 2 || back == 3) << back;
        EXPECT_EQ (cab.halfBack, back == 3) << back;
    }

    Shot wall;
    EXPECT_EQ (smallBox ("back_wall_m = 0.4\n", wall).backWallM, 0.0) << "the wall exists only with its switch";
    wall.wall = true;
    EXPECT_EQ (smallBox ("back_wall_m = 0.4\n", wall).backWallM, 0.4);
    const Cab inRoom = smallBox ("back_wall_m = 0.4\nroom_width_m = 4\n", wall);
    EXPECT_EQ (inRoom.backWallM, 0.0) << "with a room the switch moves the room's back wall";
    EXPECT_EQ (inRoom.roomBackM, 0.4);

    Shot horn;
    horn.hornDb = -6.0;
    const Cab withHorn = smallBox ("horn_xy = 0/0.2\nhorn_at_mic_db = -10\n", horn);
    EXPECT_TRUE (withHorn.horn);
    // The shot's level is added to the description's: -10 - 6 = -16 dB.
    EXPECT_EQ (withHorn.hornLevelDb, -16.0);
    horn.hornOn = false;
    EXPECT_FALSE (smallBox ("horn_xy = 0/0.2\n", horn).horn);

    Shot unknown;
    unknown.speaker = "nonexistent";
    unknown.micModel = "nonexistent";
    unknown.room = "nonexistent";
    EXPECT_EQ (render (guitar4x12 (unknown), 2048), render (guitar4x12 (Shot {}), 2048)) << "missing sections add nothing";
}

TEST (CabModel, RenderKeyNamesEveryInput)
{
    Shot shot = closeShot();
    shot.speaker = "mid";
    // Unused text fields keep their empty places between the bars, so later fields do not shift;
    // with wall and paper set, two of these places fill in below.
    EXPECT_EQ (renderKey ("4x12-closed", shot, 16384, -1.0),
               "4x12-closed|sm57|mid||||0.000000|0.000000|0.030000|1|0.0000|0.0000|-1|-1|16384|48000|");
    shot.wall = true;
    shot.cone = "paper";
    EXPECT_EQ (renderKey ("4x12-closed", shot, 8192, 0.000125),
               "4x12-closed|sm57|mid|wall|paper||0.000000|0.000000|0.030000|1|0.0000|0.0000|-1|0.000125|8192|48000|");
    // Printed with six decimals, this number has 301 digits before the point.
    shot.micX = 1.0e300; // never cut short
    EXPECT_GT (renderKey ("b", shot, 8192, 0.0).size(), 300u);
}

TEST (CabModel, AClosedGuitarBoxSoundsLikeOne)
{
    const auto ir = render (guitar4x12(), 16384);
    const double body = bandDb (ir, 100.0, 5000.0);
    EXPECT_LT (bandDb (ir, 20.0, 50.0), body - 20.0) << "the closed box rolls off the deep bass";
    EXPECT_LT (bandDb (ir, 8000.0, 20000.0), body - 20.0) << "the speaker rolls off the top";
    EXPECT_LT (bandDb (ir, 10000.0, 16000.0), bandDb (ir, 6000.0, 8000.0) - 10.0);
    for (const double v : ir)
        ASSERT_TRUE (std::isfinite (v));
}

TEST (CabModel, TurningTheCapsuleAwayDarkensIt)
{
    double previous = 1.0e9;
    for (const double angle : { 0.0, 30.0, 60.0, 90.0 })
    {
        const auto ir = render (guitar4x12 (closeShot ("sm57", 0.5, angle)), 8192);
        // The difference between two bands ignores the overall drop in level as the capsule turns,
        // so only the change in tone counts.
        const double brightness = bandDb (ir, 3000.0, 8000.0) - bandDb (ir, 300.0, 1500.0);
        EXPECT_LT (brightness, previous - 0.5) << angle;
        previous = brightness;
    }
}

TEST (CabModel, OpenBacksLoseTheCavityModeThroughTheDepth)
{
    // A cavity mode at c / (2 D) is the air between baffle and back; without a back it goes.
    const std::string depthMode = "cavity_modes = " + std::to_string (343.0 / (2.0 * 0.3)) + "/5/0.5\n";
    for (const auto& [alignment, kept] : { std::pair<const char*, bool> { "sealed", true }, { "half", true }, { "open", false } })
    {
        const std::string lines = std::string ("alignment = ") + alignment + "\n";
        const Cab with = smallBox (lines + depthMode);
        const Cab without = smallBox (lines);
        auto a = prepareContext (with, 1024);
        auto b = prepareContext (without, 1024);
        // The mode lies at 343 / 0.6 = 571.7 Hz, which is 12.2 bins and so bin 12, close to where
        // its effect is strongest.
        const size_t k = static_cast<size_t> (std::round (343.0 / 0.6 * 1024 / 48000.0));
        // Exact comparison: once the mode is dropped, the two boxes must compute the same value to
        // the last bit.
        EXPECT_EQ (evaluateBin (a, k) != evaluateBin (b, k), kept) << alignment;
    }
}

TEST (CabModel, HostileDescriptionsRenderWithoutCrashing)
{
    // These lines replace the small box's keys with zeros, negative numbers and huge values, aimed
    // at divisions, sample counts and array sizes.
    const char* lines[] = {
        "effective_radius_m = 0\n",
        "baffle = 0, 0, 0\nalignment = open\nback_wall_m = 0.5\n",
        "ts = 0, 0, 0\nalignment = ported\nchamber = 0\n",
        "length_ms = -5\n",
        "length_ms = 1e300\ntail_fade_ms = 1e300\n",
        "mode_count = 1e12\nbreakup_hz = 0..0\nmode_Q = 0..0\n",
        "cone_decouple_hz = 0\ncone_decouple_floor = 1\ncone_floor_lowpass_hz = -1\n",
        "mic_highpass_hz = 0\nmic_lowpass_hz = 0\nmic_off_axis = 10/500\nproximity_corner_hz = -3\n",
        "box_echo = 1/0/0/7\nbox_tail = 0/0/0/0/0\ntop_tail = 0/0/0\ncap_top = 0/0/0/0\n",
        "room_width_m = 1e9\nroom_length_m = 0\nroom_height_m = -1\nlength_ms = 1e9\n",
        "horn_xy = 0/0\nhorn_at_mic_db = 1e300\nhorn_extra_acoustic_depth_m = -0.05\n",
        "seed = -1e30\ndriver_xy = 1e300/1e300\n",
    };
    for (const char* extra : lines)
    {
        Shot shot;
        // Distance 0 adds the closest possible microphone to each case.
        shot.micDistanceM = 0.0;
        const auto ir = render (smallBox (extra, shot), 1024);
        // Only the length is checked, so a length_ms of 1e300 must still be capped at the
        // transform length.
        EXPECT_LE (ir.size(), 1024u) << extra;
    }
    for (const size_t n : { size_t (0), size_t (1000) })
        EXPECT_EQ (render (smallBox (""), n), std::vector<double> (n, 0.0)) << "a transform length that is no power of two";
}
