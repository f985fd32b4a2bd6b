/*
 * Turns a cabinet record into the fixed data each bin's evaluation reads: source points, path
 * scales and delays, equaliser sections, and coil and noise spectra. prepareContext runs the
 * steps, which hand results on through the shared context, so their order matters. Capsule poses
 * and cone points come first, because the reference delay is measured between them. That delay,
 * the floor line, the image count and the edges must all be set before any path is built. The coil
 * and noise spectra go through a cache, so renders with equal inputs can share them.
 */
#include "cabinet/BinContext.h"

#include "cabinet/ComplexFft.h"
#include "cabinet/ModelMath.h"
#include "cabinet/NoiseTail.h"
#include "cabinet/SpectrumCache.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cabir::synth
{
using namespace math;

namespace
{
// conePoints also writes these counts as 7.0 and 16.0 in its radii, weights and angles, so both
// places must change together.
constexpr int rings = 7;
constexpr int segments = 16;
// Gives the box tail its own cache key even when its decay equals that of the top tail, which uses
// salt 0.
constexpr uint32_t boxTailSalt = 2654435769u;

Xy firstDriver (const Cab& cab)
{
    return cab.driverXy.empty() ? Xy {} : cab.driverXy.front();
}

double distance (double dx, double dy, double dz)
{
    return std::sqrt (dx * dx + dy * dy + dz * dz);
}

// A source and, with a floor reflection, its mirror under the floor line.
struct FloorImage
{
    double x, y, z, factor;
};

std::vector<FloorImage> floorImagesOf (const BinContext& c, double x, double y, double z)
{
    // The direct source comes first and its mirror second. With the floor at -0.4, a source at y =
    // 0.1 is mirrored to -0.9.
    std::vector<FloorImage> images { { x, y, z, 1.0 } };
    if (c.imageCount > 1)
        images.push_back ({ x, 2.0 * c.floorY - y, z, c.cab->floorReflection });
    return images;
}

// Paths from a source's floor images to the capsule, scaled by factor / distance.
std::vector<Path> pathsTo (const BinContext& c, double x, double y, double z, double factor, bool divideByDistance)
{
    std::vector<Path> paths;
    for (const auto& image : floorImagesOf (c, x, y, z))
    {
        Path path;
        path.arrival = arrivalOf (c.mic, image.x - c.mic.x, image.y - c.mic.y, image.z - c.mic.z);
        knowFullLoss (*c.cab, path.arrival);
        // Port and horn paths pass false, because portTerm and hornTerm divide by the distance
        // themselves.
        path.scale = image.factor * factor / (divideByDistance ? path.arrival.r : 1.0);
        path.delayS = path.arrival.r / speedOfSound - c.tRef;
        paths.push_back (path);
    }
    return paths;
}

// A recorded delay of zero or more wins; a negative one means the direct distance from the capsule
// to the nearest cone point, over all drivers, sets time zero.
double referenceDelay (const BinContext& c)
{
    if (c.cab->referenceDelayS >= 0.0)
        return c.cab->referenceDelayS;
    double nearest = std::numeric_limits<double>::max();
    for (const auto& driver : c.drivers)
        for (const auto& p : driver.points)
            nearest = std::min (nearest, distance (p.x - c.mic.x, p.y - c.mic.y, p.z - c.mic.z));
    return nearest / speedOfSound;
}

void prepareDrivers (BinContext& c)
{
    const Cab& cab = *c.cab;
    for (size_t i = 0; i < cab.driverXy.size(); ++i)
    {
        DriverContext d;
        d.cx = cab.driverXy[i].x;
        d.cy = cab.driverXy[i].y;
        d.points = conePoints (cab, d.cx, d.cy);
        for (const auto& p : d.points)
            d.ringRho.push_back (p.rho);

        if (cab.coneDecoupleFloor > 0.0)
            for (size_t p = 0; p < d.points.size(); ++p)
            {
                // Hashing the driver and point numbers gives the same jitter on every render.
                // Driver 1, point 2 hashes 1 + 7919 + 209458 = 217378, and the result is scaled to
                // between 0 and coneFloorJitterMs, in seconds.
                const auto h = static_cast<uint32_t> (1u + 7919u * static_cast<uint32_t> (i) + 104729u * static_cast<uint32_t> (p));
                d.jitterS.push_back (lowbias32 (h) * (1.0 / 4294967296.0) * cab.coneFloorJitterMs * 0.001);
            }

        const auto& modes = i < cab.driverModes.size() ? cab.driverModes[i] : std::vector<Mode>();
        d.shapes.resize (modes.size() * d.points.size());
        for (size_t p = 0; p < d.points.size(); ++p)
            for (size_t m = 0; m < modes.size(); ++m)
            {
                const auto& mode = modes[m];
                const auto& pt = d.points[p];
                const double radial = std::cos (mode.radialIndex * pi * pt.rho + mode.radialPhase);
                // With angular index 0 the factor is exactly 1, so neither the phase nor the
                // asymmetry has an effect.
                const double angular = mode.angularIndex != 0
                                           ? std::cos (mode.angularIndex * pt.theta + mode.angularPhase) + mode.asymmetry
                                           : 1.0;
                // A point's modes lie side by side, as modeSums loads four neighbours at once.
                // With 5 modes, point 2's mode 3 is at index 13.
                d.shapes[p * modes.size() + m] = radial * angular;
            }
        c.drivers.push_back (std::move (d));
    }
}

void prepareSums (BinContext& c)
{
    const Cab& cab = *c.cab;
    const double R = cab.effectiveRadiusM;
    const double depth = cab.coneDepthFraction * R;
    const auto d0 = firstDriver (cab);
    // Distance from the capsule to the first cone's apex. evaluateBin multiplies the cones'
    // 1/distance sum by it, which largely cancels the level change with microphone distance.
    c.rRef = distance (d0.x - c.mic.x, d0.y - c.mic.y, -depth - c.mic.z);
    c.coneSum = 0.0;
    c.textConeSum = 0.0;
    if (! c.drivers.empty())
        for (const auto& p : c.drivers.front().points)
        {
            c.coneSum += p.weight / distance (p.x - c.mic.x, p.y - c.mic.y, p.z - c.mic.z);
            c.textConeSum += p.weight / distance (p.x - c.textMic.x, p.y - c.textMic.y, p.z - c.textMic.z);
        }
    const double front = depth + cab.micDistanceM;
    // Extra path length from a ring of radius R compared with the straight line on the axis: front
    // 0.09 and R 0.12 give 0.15 - 0.09 = 0.06.
    c.delta = std::sqrt (front * front + R * R) - front;

    const double hx = cab.hornX - c.textMic.x;
    const double hy = cab.hornY - d0.y;
    const double hz = -cab.hornExtraAcousticDepthM - c.textMic.z;
    c.hornToTextMic = arrivalOf (c.textMic, hx, hy, hz);
    // hornTerm divides by this length, so it is kept above zero.
    c.hornToTextMicLength = std::max (distance (hx, hy, hz), 1.0e-6);
}

void prepareBiquads (BinContext& c)
{
    const Cab& cab = *c.cab;
    auto design = [&] (const std::vector<Peak>& peaks, std::vector<Biquad>& out)
    {
        for (const auto& peak : peaks)
            out.push_back (designBiquad ("peak", peak.freqHz, peak.q, peak.gain, cab.sampleRate));
    };
    design (cab.bodyEq, c.body);
    design (cab.micPresenceEq, c.presence);
    design (cab.hornResponseEq, c.horn);
}

void preparePaths (BinContext& c)
{
    const Cab& cab = *c.cab;
    const double R = cab.effectiveRadiusM;
    const double D = cab.baffleDepthM;
    const double d = std::max (0.005, cab.micDistanceM);
    // Tends to 2 * aEq / pi close to the baffle and to 0 far away, where d * atan (aEq / d)
    // approaches aEq.
    const double shadow = (2.0 / pi) * (c.aEq - d * std::atan (c.aEq / d));
    // Falls linearly with path length down to 0.2. With shadow 0.1 and D 0.25, r = 0.25 gives 0.6
    // and r = 0.5 gives 0.2.
    auto shadowOf = [&] (double r) { return std::clamp (1.0 - shadow * r / (D * D), 0.2, 1.0); };

    for (auto& driver : c.drivers)
    {
        // Each point's images stay together, since driverTerms finds them by index: with two
        // images, point 3 owns paths 6 and 7.
        for (const auto& p : driver.points)
            for (const auto& path : pathsTo (c, p.x, p.y, p.z, 1.0, true))
                driver.pointPaths.push_back (path);
        if (cab.capTop.gain > 0.0)
            driver.capPaths = pathsTo (c, driver.cx, driver.cy, -cab.coneDepthFraction * R, 1.0, true);
        if (cab.openBack)
        {
            driver.backPaths = pathsTo (c, driver.cx, driver.cy, -D, 1.0, true);
            for (const auto& path : driver.backPaths)
                driver.backShadow.push_back (shadowOf (path.arrival.r));
            if (cab.backWallM > 0.0)
            {
                // The mirror of the back opening at -D in a wall backWallM behind it: D 0.3 and a
                // gap of 0.5 put the wall at -0.8 and the image at -1.3.
                driver.wallPaths = pathsTo (c, driver.cx, driver.cy, -2.0 * cab.backWallM - D, cab.backWallReflection, true);
                for (const auto& path : driver.wallPaths)
                    driver.wallShadow.push_back (shadowOf (path.arrival.r));
            }
        }
    }

    if (cab.ported)
    {
        c.portPaths = pathsTo (c, cab.portX, cab.portY, 0.0, 1.0, false);
        // Only the delay gains the way round the box here; portTerm adds the same length to its
        // distance divisor.
        if (cab.coneFixedMassFraction > 0.0 && cab.portRear)
            for (auto& path : c.portPaths)
                path.delayS = (path.arrival.r + cab.baffleWidthM / 2.0 + D) / speedOfSound - c.tRef;
    }
    if (cab.horn)
        c.hornPaths = pathsTo (c, cab.hornX, cab.hornY, -cab.hornExtraAcousticDepthM, 1.0, false);

    const auto d0 = firstDriver (cab);
    for (const auto& e : c.edges)
    {
        Path path;
        path.arrival = arrivalOf (c.mic, e.x - c.mic.x, e.y - c.mic.y, -c.mic.z);
        path.scale = 1.0;
        // The wave runs from the first driver's centre across the baffle to the edge, then on to
        // the capsule.
        path.delayS = (distance (e.x - d0.x, e.y - d0.y, 0.0) + path.arrival.r) / speedOfSound - c.tRef;
        c.edgePaths.push_back (path);
    }
}

// A box's tail depends only on its decay, the box's seed, the salt and the length.
std::shared_ptr<const std::vector<std::complex<double>>> sharedNoiseTail (double decayMs, const Cab& cab, size_t n, uint32_t salt)
{
    // Whatever changes the tail must be in the key, or a render could be handed another cabinet's
    // tail.
    const auto key = SpectrumCache::keyOf ("tail", { decayMs, cab.sampleRate, static_cast<double> (boxNoiseSeed (cab)),
                                                     static_cast<double> (salt), static_cast<double> (n) });
    return SpectrumCache::fetch (key, n, [&] { return noiseTail (decayMs, cab, n, salt); });
}

std::shared_ptr<const std::vector<std::complex<double>>> sharedCoilSpectrum (const Cab& cab, size_t n)
{
    const auto key = SpectrumCache::keyOf ("coil", { cab.coilCornerHz, cab.sampleRate, static_cast<double> (n) });
    return SpectrumCache::fetch (key, n, [&] { return coilSpectrum (cab, n); });
}

void prepareTails (BinContext& c)
{
    const Cab& cab = *c.cab;
    // The pointers stay null when a gain is zero; evaluateBin tests the same gains before reading
    // them.
    if (cab.tailTop.gain > 0.0)
        c.topTail = sharedNoiseTail (cab.tailTop.decayMs, cab, c.n, 0u);
    if (cab.boxTail.gain > 0.0)
        c.boxTail = sharedNoiseTail (cab.boxTail.decayMs, cab, c.n, boxTailSalt);
    // A half back mixes both gains by its closed fraction: open 0.2, closed 0.6 and fraction 0.25
    // give 0.15 + 0.15 = 0.3.
    if (cab.openBack && cab.halfBack)
        c.boxTailGain = cab.boxTail.openGain * (1.0 - cab.halfBackClosedFraction) + cab.boxTail.gain * cab.halfBackClosedFraction;
    else if (cab.openBack)
        c.boxTailGain = cab.boxTail.openGain;
    else
        c.boxTailGain = cab.boxTail.gain;
}
} // namespace

std::vector<ConePoint> conePoints (const Cab& cab, double cx, double cy)
{
    const double R = cab.effectiveRadiusM;
    std::vector<ConePoint> points;
    points.reserve (rings * segments);
    for (int a = 0; a < rings; ++a)
        for (int s = 0; s < segments; ++s)
        {
            const double r1 = a / 7.0;
            const double r2 = (a + 1) / 7.0;
            ConePoint p;
            // One segment's share of the disc's area: 1/784 in the innermost ring, 13/784 in the
            // outermost.
            p.weight = (r2 * r2 - r1 * r1) / 16.0;
            p.rho = (r1 + r2) / 2.0;
            p.theta = 2.0 * pi * (s + 0.5 * (a % 2 == 1 ? 1.0 : 0.0)) / 16.0;
            p.x = cx + p.rho * R * std::cos (p.theta);
            p.y = cy + p.rho * R * std::sin (p.theta);
            p.z = -cab.coneDepthFraction * R * (1.0 - p.rho);
            points.push_back (p);
        }
    return points;
}

MicPose micPoseOf (const Cab& cab)
{
    const auto d0 = firstDriver (cab);
    const double R = cab.effectiveRadiusM;
    MicPose pose;
    pose.x = d0.x + R * cab.micX;
    pose.y = d0.y + R * cab.micY;
    pose.z = cab.micDistanceM;
    const double t = cab.micAngleDeg * pi / 180.0;
    const double r = std::hypot (cab.micX, cab.micY);
    // The tilt leans towards the cone's axis; a capsule already on the axis has no such direction,
    // so it leans towards -x.
    const double dirX = r > 1.0e-6 ? -cab.micX / r : -1.0;
    const double dirY = r > 1.0e-6 ? -cab.micY / r : 0.0;
    pose.axisX = std::sin (t) * dirX;
    pose.axisY = std::sin (t) * dirY;
    pose.axisZ = -std::cos (t);
    return pose;
}

MicPose textMicPoseOf (const Cab& cab)
{
    const auto d0 = firstDriver (cab);
    MicPose pose;
    pose.x = d0.x + cab.effectiveRadiusM * cab.textMicRadialOffsetFraction;
    pose.y = d0.y;
    pose.z = cab.textMicDistanceM;
    const double t = cab.textMicAxisTiltDeg * pi / 180.0;
    const double sign = cab.textMicRadialOffsetFraction < -1.0e-6 ? 1.0 : -1.0;
    pose.axisX = sign * std::sin (t);
    pose.axisY = 0.0;
    pose.axisZ = -std::cos (t);
    return pose;
}

std::vector<std::complex<double>> coilSpectrum (const Cab& cab, size_t n)
{
    std::vector<std::complex<double>> c (n, 1.0);
    if (cab.coilCornerHz <= 0.0 || n < 4)
        return c;

    // The real cepstrum of the magnitude, folded onto positive time, gives the
    // minimum-phase response of that magnitude.
    for (size_t i = 0; i < n; ++i)
    {
        // Mirrors the upper half onto the lower, so the log magnitude is even and its cepstrum
        // real: for n = 8, bin 6 uses bin 2.
        const size_t k = i <= n / 2 ? i : n - i;
        const double f = static_cast<double> (k) * cab.sampleRate / static_cast<double> (n);
        const double x = f / cab.coilCornerHz;
        // About 0.84 at the corner, and falling by about 3 dB per octave well above it.
        const double magnitude = std::pow (1.0 + x * x, -0.25);
        c[i] = std::log (std::max (magnitude, 1.0e-9));
    }
    fft (c, true);
    for (auto& v : c)
        v /= static_cast<double> (n);
    // Doubling positive time makes up for the negative half cleared below. Entries 0 and n / 2 are
    // their own mirrors, so they stay as they are.
    for (size_t i = 1; i < n / 2; ++i)
        c[i] *= 2.0;
    for (size_t i = n / 2 + 1; i < n; ++i)
        c[i] = 0.0;
    fft (c, false);
    for (auto& v : c)
        v = std::exp (v);
    return c;
}

BinContext prepareContext (const Cab& cab, size_t n)
{
    BinContext c;
    // Only the address is kept, so the cabinet must outlive the context.
    c.cab = &cab;
    c.n = n;
    c.mic = micPoseOf (cab);
    c.textMic = textMicPoseOf (cab);
    prepareDrivers (c);
    c.tRef = referenceDelay (c);
    c.coil = sharedCoilSpectrum (cab, n);
    prepareSums (c);
    prepareBiquads (c);

    const double W = cab.baffleWidthM;
    const double H = cab.baffleHeightM;
    // Heights count from the box's centre: H 0.6 and a gap of 0.1 put the floor at -0.4.
    c.floorY = -H / 2.0 - cab.floorGapM;
    c.imageCount = cab.floorReflection > 0.0 ? 2 : 1;
    c.aEq = std::sqrt (W * H / pi);
    c.fStep = 115.0 / W;
    c.baffleStepDepthDb = cab.baffleStepDepthDb;
    const auto d0 = firstDriver (cab);
    c.edges = { Xy { -W / 2.0, d0.y }, Xy { W / 2.0, d0.y }, Xy { d0.x, -H / 2.0 }, Xy { d0.x, H / 2.0 } };

    preparePaths (c);
    prepareTails (c);
    if (cab.roomWidthM > 0.0)
        prepareRoom (c);
    // Sized before evaluation starts, so threads can each write their own bin without resizing it.
    c.spectrum.assign (n, 0.0);
    return c;
}
} // namespace cabir::synth
