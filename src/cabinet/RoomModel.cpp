/*
 * Adds a rectangular room's sound to a render in two parts: early reflections as mirrored copies
 * of each driver, and a decaying noise tail. prepareRoom runs first and fills c.room from the
 * cabinet, the drivers and the microphone. imageSum and diffuseResponse then work from the
 * prepared paths and arrivals, one frequency bin at a time, while the tail spectra are made once
 * for each of the two absorption values.
 */
#include "cabinet/RoomModel.h"

#include "cabinet/BinContext.h"
#include "cabinet/ComplexFft.h"
#include "cabinet/ModelMath.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace cabir::synth
{
using namespace math;

namespace
{
constexpr size_t longestNoise = size_t (1) << 20;

// The five positions of a coordinate between two walls, with their reflection counts.
struct Candidate
{
    double v;
    int lo;
    int hi;
};

std::array<Candidate, 5> candidates (double v, double lo, double hi)
{
    const double span = 2.0 * (hi - lo);
    // Walls at 0 and 3 with v = 1 give 1, -1, 5, 7 and -5: the source, its mirror in each wall,
    // and the two double bounces, which shift it by twice the gap.
    return { { { v, 0, 0 }, { 2.0 * lo - v, 1, 0 }, { 2.0 * hi - v, 0, 1 }, { v + span, 1, 1 }, { v - span, 1, 1 } } };
}

// Piston directivity 2 J1(x) / x.
double piston (double x)
{
    // J1(x) / x tends to 1/2 at 0, so the limit 1 replaces a division by zero.
    return std::abs (x) < 1.0e-6 ? 1.0 : 2.0 * besselJ1 (x) / x;
}

std::vector<ImagePath> pathsOf (const BinContext& c, const std::vector<Image>& images)
{
    std::vector<ImagePath> paths;
    for (const auto& image : images)
    {
        ImagePath path;
        const double dx = image.x - c.mic.x, dy = image.y - c.mic.y, dz = image.z - c.mic.z;
        path.arrival = arrivalOf (c.mic, dx, dy, dz);
        // The way from image to capsule has the z component -dz: an image at z = -2 facing +1 gets
        // a positive cosine for a capsule at z = 0.1.
        path.facingCosine = -dz * image.facing / path.arrival.r;
        path.wallCount = image.wallCount;
        path.floorCount = image.floorCount;
        path.delayS = path.arrival.r / speedOfSound - c.tRef;
        paths.push_back (path);
    }
    return paths;
}

// The room's noise, seeded by the capsule's place in quarter metres and the room's size.
std::vector<double> roomNoise (const BinContext& c)
{
    const Cab& cab = *c.cab;
    // As many values as the response is long, but never more than the longest tail a room
    // gets (a mistyped length must not take the memory).
    const double wanted = std::round (cab.lengthMs * cab.sampleRate / 1000.0);
    // The negated test also turns a NaN length into no noise. 500 ms at 48 kHz gives 24000 values.
    const size_t n = ! (wanted > 0.0) ? 0 : static_cast<size_t> (std::min (wanted, static_cast<double> (longestNoise)));
    uint32_t h = fnv1aStart;
    // A microphone x from 0.125 to just under 0.375 rounds to the same step, so small moves can
    // keep the same noise. The order of the six values is part of the seed.
    for (const double v : { std::round (4.0 * c.mic.x), std::round (4.0 * c.mic.y), std::round (4.0 * c.mic.z),
                            cab.roomWidthM, cab.roomLengthM, cab.roomHeightM })
        h = fnv1aStep (h, seedWord (v));
    std::vector<double> noise (n);
    uint32_t state = h;
    for (auto& value : noise)
        value = static_cast<double> (xorshift32 (state)) * (1.0 / 2147483648.0) - 1.0;
    return noise;
}
} // namespace

// The baffle is at z = 0: a depth of 0.3 with 0.5 behind it puts the back wall at -0.8, and a
// length of 5 the front wall at 4.2. roomSideM shifts both side walls alike.
RoomWalls roomWallsOf (const Cab& cab, double floorY)
{
    RoomWalls walls;
    walls.left = cab.roomSideM - cab.roomWidthM / 2.0;
    walls.right = cab.roomSideM + cab.roomWidthM / 2.0;
    walls.floor = floorY;
    walls.ceiling = floorY + cab.roomHeightM;
    walls.back = -cab.baffleDepthM - cab.roomBackM;
    walls.front = walls.back + cab.roomLengthM;
    return walls;
}

std::vector<Image> imageSources (double x, double y, double z, int facing, const RoomWalls& walls)
{
    std::vector<Image> images;
    for (const auto& cx : candidates (x, walls.left, walls.right))
        for (const auto& cy : candidates (y, walls.floor, walls.ceiling))
            for (const auto& cz : candidates (z, walls.back, walls.front))
            {
                const int tx = cx.lo + cx.hi;
                const int floor = cy.lo;
                const int ceiling = cy.hi;
                const int tz = cz.lo + cz.hi;
                const int total = tx + floor + ceiling + tz;
                // Of the 125 combinations 23 remain: 5 single bounces and 18 double ones.
                if (total < 1 || total > 2 || (total == 1 && floor == 1))
                    continue;
                // One bounce in z turns the cone round and two turn it back. Floor bounces are
                // counted apart because imageSum gives them their own reflection factor.
                images.push_back ({ cx.v, cy.v, cz.v, tz % 2 == 1 ? -facing : facing, tx + ceiling + tz, floor });
            }
    return images;
}

double besselJ1 (double x)
{
    // Rational approximation below 8, asymptotic form above (Numerical Recipes bessj1).
    const double ax = std::abs (x);
    if (ax < 8.0)
    {
        const double y = x * x;
        // The leading coefficients give about x / 2 for small x, which agrees with the limit used
        // in piston.
        const double a = x * (72362614232.0 + y * (-7895059235.0 + y * (242396853.1 + y * (-2972611.439 + y * (15704.48260 + y * (-30.16036606))))));
        const double b = 144725228442.0 + y * (2300535178.0 + y * (18583304.74 + y * (99447.43394 + y * (376.9991397 + y * 1.0))));
        return a / b;
    }
    const double z = 8.0 / ax;
    const double y = z * z;
    const double xx = ax - 2.356194491;
    const double a = 1.0 + y * (0.183105e-2 + y * (-0.3516396496e-4 + y * (0.2457520174e-5 + y * (-0.240337019e-6))));
    const double b = 0.04687499995 + y * (-0.2002690873e-3 + y * (0.8449199096e-5 + y * (-0.88228987e-6 + y * 0.105787412e-6)));
    const double result = std::sqrt (0.636619772 / ax) * (std::cos (xx) * a - z * std::sin (xx) * b);
    // The form above worked on |x|; J1 is odd, so the sign is put back here.
    return x < 0.0 ? -result : result;
}

// The order of steps matters: the walls need c.floorY, and reverbTail reads the volume, surface,
// t0, t1 and noise from c.room. The image and diffuse lists are appended to, so the context must
// not have been prepared before.
void prepareRoom (BinContext& c)
{
    const Cab& cab = *c.cab;
    RoomData& room = c.room;
    room.on = true;
    room.walls = roomWallsOf (cab, c.floorY);
    for (const auto& driver : c.drivers)
    {
        room.frontImages.push_back (pathsOf (c, imageSources (driver.cx, driver.cy, 0.0, 1, room.walls)));
        room.backImages.push_back (pathsOf (c, imageSources (driver.cx, driver.cy, -cab.baffleDepthM, -1, room.walls)));
    }
    const double w = cab.roomWidthM, l = cab.roomLengthM, h = cab.roomHeightM;
    room.volume = w * l * h;
    room.surface = 2.0 * (l * h + w * h + w * l);
    // The tail fades in from t0 to t1: a room of 4 x 5 x 2.5 m starts it after 1.25 m of travel
    // and has it full after 10 m.
    room.t0 = std::min ({ w, l, h }) * 0.5 / speedOfSound;
    room.t1 = 2.0 * std::max ({ w, l, h }) / speedOfSound;
    room.noise = roomNoise (c);
    room.tailLow = reverbTail (cab.roomAbsorption, c);
    room.tailHigh = reverbTail (cab.roomAbsorptionHigh, c);
    static const double far[6][3] = { { 3, 0, 0 }, { -3, 0, 0 }, { 0, 3, 0 }, { 0, -3, 0 }, { 0, 0, 3 }, { 0, 0, -3 } };
    for (const auto& offset : far)
        room.diffuse.push_back (arrivalOf (c.mic, offset[0], offset[1], offset[2]));
}

std::complex<double> imageSum (const BinContext& c, const std::vector<ImagePath>& images, double ka, const MicBin& bin)
{
    const Cab& cab = *c.cab;
    const double f = bin.f;
    const double omega = 2.0 * pi * f;
    const double kw = omega / speedOfSound;
    // Absorption goes from the low value at 1 kHz to the high one at 4 kHz, evenly per octave: 0.1
    // and 0.5 give 0.3 at 2 kHz.
    const double alpha = std::clamp (0.5 * std::log2 (f / 1000.0), 0.0, 1.0) * (cab.roomAbsorptionHigh - cab.roomAbsorption)
                       + cab.roomAbsorption;
    // Turns absorbed energy into an amplitude factor per bounce: 0.3 leaves sqrt (0.7), about
    // 0.84. The cap at 0.99 keeps the factor at 0.1 or more.
    const double rw = alpha < 0.0 ? 1.0 : std::sqrt (1.0 - std::min (alpha, 0.99));
    // One level for all images facing away from the capsule, whatever their angle.
    const double behind = piston (ka) / std::sqrt ((kw * c.aEq) * (kw * c.aEq) + 1.0);

    Complex sum = 0.0;
    for (const auto& image : images)
    {
        const double u = image.facingCosine;
        // The inner root is the sine of the angle off the axis; max guards it against a cosine
        // rounded just past 1.
        const double directivity = u >= 0.0 ? piston (ka * std::sqrt (std::max (0.0, 1.0 - u * u))) : behind;
        sum += heardAt (cab, image.arrival, bin) * directivity * std::pow (cab.floorReflection, image.floorCount)
             * std::pow (rw, image.wallCount) / image.arrival.r * delayPhase (omega, image.delayS);
    }
    return sum;
}

std::vector<std::complex<double>> reverbTail (double absorption, const BinContext& c)
{
    const Cab& cab = *c.cab;
    const RoomData& room = c.room;
    const double a = std::clamp (absorption, 0.01, 0.99);
    // Sabine's formula: 4 x 5 x 2.5 m has volume 50 and surface 85, so a = 0.2 gives about 0.47 s.
    const double rt = 0.161 * room.volume / (room.surface * a);
    std::vector<std::complex<double>> spectrum (c.n, 0.0);
    double energy = 0.0;
    for (size_t i = 0; i < room.noise.size(); ++i)
    {
        const double t = static_cast<double> (i) / cab.sampleRate;
        const double rise = room.t1 > room.t0 ? std::clamp ((t - room.t0) / (room.t1 - room.t0), 0.0, 1.0) : 1.0;
        // The amplitude falls to about a thousandth, 60 dB down, at t = rt.
        const double y = std::exp (-6.91 * t / rt) * rise * room.noise[i];
        // Summed over all the noise, even what lies past c.n, so the level does not depend on the
        // transform's length.
        energy += y * y;
        if (i < c.n)
            spectrum[i] = y;
    }
    // The diffuse field of room constant S a / (1 - a), less what died before the tail is in.
    const double scale = energy > 0.0
                             ? std::sqrt (cab.roomTail * 8.0 * pi * c.rRef * c.rRef / (room.surface * a / (1.0 - a))
                                          * std::exp (-6.9 * (room.t0 + room.t1) / rt) / energy)
                             : 0.0;
    for (auto& v : spectrum)
        v *= scale;
    fft (spectrum, false);
    return spectrum;
}

double diffuseResponse (const BinContext& c, const MicBin& bin)
{
    double sum = 0.0;
    for (const auto& arrival : c.room.diffuse)
        sum += std::norm (heardAt (*c.cab, arrival, bin));
    // The root mean square over the prepared directions; an empty list gives 0.
    return std::sqrt (sum / static_cast<double> (std::max<size_t> (1, c.room.diffuse.size())));
}
} // namespace cabir::synth
