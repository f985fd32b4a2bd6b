// The per-bin evaluation of the cabinet model (declared in BinContext.h). It reads only
// the prepared context and writes only its own element of the spectrum, so bins run on
// several threads at once without locks.
#include "cabinet/BinContext.h"
#include "cabinet/ConePhases.h"
#include "cabinet/ModelMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace cabir::synth
{
using namespace math;

namespace
{
// The frequency-dependent factors shared by the terms of one bin.
struct Bin
{
    double f = 0.0;
    double omega = 0.0;
    double kw = 0.0;
    Complex s;
    MicBin mic;
    Complex coil;
};

Complex sumOver (const std::vector<Biquad>& sections, const Bin& b, double rate)
{
    Complex h = 1.0;
    for (const auto& section : sections)
        h *= section.responseAt (b.omega, rate);
    return h;
}

// Sum over a source's floor images of scale * heard * delay phase.
Complex arrive (const Cab& cab, const std::vector<Path>& paths, size_t first, size_t count, const Bin& b)
{
    Complex sum = 0.0;
    for (size_t i = first; i < first + count; ++i)
    {
        const auto& path = paths[i];
        sum += path.scale * heardAt (cab, path.arrival, b.mic) * delayPhase (b.omega, path.delayS);
    }
    return sum;
}

// Cone velocity w and port output q of the box alignment.
void driveResponse (const Cab& cab, const Bin& b, Complex& w, Complex& q)
{
    const double ws = 2.0 * pi * cab.fsHz;
    const Complex s = b.s;
    q = 0.0;
    if (cab.openBack && ! cab.halfBack)
    {
        w = quotient (s * s, s * s + s * ws / (cab.qts * cab.openQ) + ws * ws);
        return;
    }
    double alpha = cab.chamberDrivers * cab.vasLitres / cab.chamberLitres;
    if (cab.ported)
    {
        const double h = cab.fbHz / cab.fsHz;
        const double ql = cab.portLossQ;
        const double qt = cab.qts;
        const double w0 = std::sqrt (2.0 * pi * cab.fsHz * 2.0 * pi * cab.fbHz);
        const double wb = 2.0 * pi * cab.fbHz;
        const double a1 = (h * qt + ql) / (std::sqrt (h) * ql * qt);
        const double a2 = ((h * h + alpha + 1.0) * ql * qt + h) / (h * ql * qt);
        const double a3 = (h * ql + qt) / (std::sqrt (h) * ql * qt);
        const Complex s2 = s * s;
        const Complex den = s2 * s2 + a1 * w0 * s2 * s + a2 * w0 * w0 * s2 + a3 * w0 * w0 * w0 * s + w0 * w0 * w0 * w0;
        w = quotient (s2 * (s2 + s * wb / ql + wb * wb), den);
        q = quotient (b.omega * b.omega * Complex (wb * wb, b.omega * wb / ql), den);
        return;
    }
    if (cab.halfBack)
        alpha *= cab.halfBackClosedFraction;
    const double root = std::sqrt (1.0 + alpha);
    const double wc = ws * root;
    w = quotient (s * s, s * s + s * wc / (cab.qts * root * cab.boxQ) + wc * wc);
}

// The air behind an open cone loads it like a lossy pipe; gives the back-wave transfer.
Complex openBackLoading (const BinContext& c, const Bin& b, Complex& w)
{
    const Cab& cab = *c.cab;
    const double R = cab.effectiveRadiusM;
    const double ws = 2.0 * pi * cab.fsHz;
    const double sd = pi * R * R;
    const double cms = (cab.vasLitres / 1000.0) / (rhoC2 * sd * sd);
    const double mms = 1.0 / (ws * ws * cms);
    const double rms = ws * mms / cab.qts;
    const double x = b.omega * mms - 1.0 / (b.omega * cms);
    const Complex g (cab.openBackLoss, b.kw * (0.6 * c.aEq + cab.baffleDepthM));
    const double drivers = std::max<double> (1.0, static_cast<double> (cab.driverXy.size()));
    const Complex z = (rhoC / (cab.baffleWidthM * cab.baffleHeightM / drivers)) * std::tanh (g);
    const Complex f = quotient (Complex (rms, x), Complex (rms + sd * sd * z.real(), x + sd * sd * z.imag()));
    if (cab.halfBack)
        w *= 1.0 + (f - 1.0) * (1.0 - cab.halfBackClosedFraction);
    else
        w *= f;
    return quotient (1.0, std::cosh (g));
}

double cavityShare (const Cab& cab, double fc)
{
    if (! cab.openBack)
        return 1.0;
    const double depthMode = speedOfSound / (2.0 * cab.baffleDepthM);
    const bool throughDepth = std::abs (fc - depthMode) <= 0.08 * fc;
    if (cab.halfBack)
        return throughDepth ? cab.halfBackClosedFraction
                            : 1.0 - (1.0 - cab.halfBackClosedFraction) * (1.0 - cab.openBackCavityShare);
    return throughDepth ? 0.0 : cab.openBackCavityShare;
}

Complex echoPhasor (const Cab& cab, double kw)
{
    const double D = cab.baffleDepthM, W = cab.baffleWidthM, H = cab.baffleHeightM;
    auto path = [kw] (double length) { return delayPhase (2.0 * kw, length); };
    if (cab.echoPaths == 1)
        return path (D);
    if (cab.echoPaths == 3)
        return (path (D) + path (W) + path (H)) / 3.0;
    return (path (D) + path (W) + path (H) + path (std::hypot (D, W)) + path (std::hypot (D, H)) + path (std::hypot (W, H))
            + path (std::sqrt (D * D + W * W + H * H)))
         / 7.0;
}

// Cavity and panel resonances, the body equaliser and the closed box's echo.
Complex bodyFactor (const BinContext& c, const Bin& b)
{
    const Cab& cab = *c.cab;
    Complex u = 1.0;
    for (const auto& mode : cab.cavityModes)
        u += resonance (b.f, mode.freqHz, mode.q, mode.gain * cavityShare (cab, mode.freqHz));
    for (const auto& mode : cab.panelModes)
        u += resonance (b.f, mode.freqHz, mode.q, mode.gain);
    u *= sumOver (c.body, b, cab.sampleRate);

    const double share = ! cab.openBack ? 1.0 : (cab.halfBack ? cab.halfBackClosedFraction : 0.0);
    const double e = cab.echoGain * share;
    if (e != 0.0)
    {
        Complex band = highPass2 (b.f, cab.echoLowHz, butterworthQ) * lowPass2 (b.f, cab.echoHighHz, butterworthQ);
        if (cab.echoPaths == 1)
            band = std::abs (band);
        u *= quotient (1.0, 1.0 - e * band * echoPhasor (cab, b.kw));
    }
    return u;
}

// Sum over modes of shape * response for every point of a driver (shapes point-major),
// with four running sums per point (modes 0, 4, 8, ... in the first, 1, 5, 9, ... in the
// second and so on) added up as (s0 + s1) + (s2 + s3). The responses' real parts are
// stored apart from their imaginary parts, so a point's four running sums of real parts
// sit side by side in one vector, as do those of its imaginary parts, and four
// neighbouring modes go in at once; two points share the response loads. Each running
// sum adds its own modes in order whatever the vector width, so the values are the same
// on every processor. Built twice, with and without the wider vector unit; the loader
// picks the one this processor can run.
using Quad = double __attribute__ ((vector_size (32)));

// Not in sanitizer builds: the loader runs the version picker before the sanitizer's
// runtime is up, and the program dies at start.
#if defined(__x86_64__) && defined(__linux__) && ! defined(__SANITIZE_THREAD__) && ! defined(__SANITIZE_ADDRESS__)
    #define TW_WITH_AND_WITHOUT_AVX __attribute__ ((target_clones ("avx", "default")))
#else
    #define TW_WITH_AND_WITHOUT_AVX
#endif

TW_WITH_AND_WITHOUT_AVX
void modeSums (const double* shapes, const double* re, const double* im, size_t modeCount, size_t pointCount, Complex* out)
{
    size_t p = 0;
    for (; p + 2 <= pointCount; p += 2)
    {
        const double* x = shapes + p * modeCount;
        const double* y = x + modeCount;
        Quad xr {}, xi {}, yr {}, yi {};
        size_t m = 0;
        for (; m + 4 <= modeCount; m += 4)
        {
            Quad zr, zi, xs, ys;
            std::memcpy (&zr, re + m, sizeof (Quad));
            std::memcpy (&zi, im + m, sizeof (Quad));
            std::memcpy (&xs, x + m, sizeof (Quad));
            std::memcpy (&ys, y + m, sizeof (Quad));
            xr += xs * zr;
            yr += ys * zr;
            xi += xs * zi;
            yi += ys * zi;
        }
        for (; m < modeCount; ++m)
        {
            xr[0] += x[m] * re[m];
            xi[0] += x[m] * im[m];
            yr[0] += y[m] * re[m];
            yi[0] += y[m] * im[m];
        }
        out[p] = { (xr[0] + xr[1]) + (xr[2] + xr[3]), (xi[0] + xi[1]) + (xi[2] + xi[3]) };
        out[p + 1] = { (yr[0] + yr[1]) + (yr[2] + yr[3]), (yi[0] + yi[1]) + (yi[2] + yi[3]) };
    }
    for (; p < pointCount; ++p)
    {
        const double* x = shapes + p * modeCount;
        Quad xr {}, xi {};
        size_t m = 0;
        for (; m + 4 <= modeCount; m += 4)
        {
            Quad zr, zi, xs;
            std::memcpy (&zr, re + m, sizeof (Quad));
            std::memcpy (&zi, im + m, sizeof (Quad));
            std::memcpy (&xs, x + m, sizeof (Quad));
            xr += xs * zr;
            xi += xs * zi;
        }
        for (; m < modeCount; ++m)
        {
            xr[0] += x[m] * re[m];
            xi[0] += x[m] * im[m];
        }
        out[p] = { (xr[0] + xr[1]) + (xr[2] + xr[3]), (xi[0] + xi[1]) + (xi[2] + xi[3]) };
    }
}

// The off-axis loss factor heardAt applies to a path at this bin.
inline double offAxisLoss (const Arrival& arrival, const MicBin& bin)
{
    const double exponent = bin.lossPerStep * arrival.lossSteps;
    return exponent == 0.0 ? 1.0 : (bin.fullWeight && arrival.fullLoss >= 0.0 ? arrival.fullLoss : std::exp (exponent));
}

// product (scale * heardAt (cab, arrival, bin), phase) for one path, written out in pairs:
// the proximity's two divisions by the distance run as one packed division and the
// products as packed multiplies. Lane by lane the operations and their order are those
// of heardAt and product, so the bits are the same.
inline Pair heardPhasor (const Cab& cab, const Path& path, double loss, Pair proximity, Pair phase)
{
    const Arrival& arrival = path.arrival;
    Pair h = proximity / (arrival.r + 0.02);
    h[0] += 1.0;
    if (cab.figure8)
    {
        h *= arrival.cosine;
    }
    else
    {
        h *= 0.5 * arrival.cosine;
        h[0] += 0.5;
        h *= loss;
    }
    h *= path.scale;
    return productOf (h, phase);
}

struct DriverTerms
{
    Complex cone;      // the driver's cone sum C_i, with the dust cap
    Complex front;     // the cone sum with the depth delays, for the room's images
    double ka = 0.0;   // the driver's effective ka
};

DriverTerms driverTerms (const BinContext& c, const ConePhases& phases, size_t i, const Bin& b, const Complex& eV,
                         const Complex& bG, BinScratch& scratch)
{
    auto& modeResponse = scratch.modeResponse;
    auto& coupling = scratch.coupling;
    const Cab& cab = *c.cab;
    const auto& d = c.drivers[i];
    static const std::vector<Mode> noModes;
    const auto& modes = i < cab.driverModes.size() ? cab.driverModes[i] : noModes;
    const size_t modeCount = modes.size();
    modeResponse.resize (2 * modeCount);
    double* response = modeResponse.data();
    for (size_t m = 0; m < modeCount; ++m)
    {
        const auto mm = resonance (b.f, modes[m].freqHz, modes[m].q, modes[m].residue);
        response[m] = mm.real();
        response[modeCount + m] = mm.imag();
    }

    // The points of one ring share radius and weight, so their coupling is worked out
    // once per ring (the sums still run point by point).
    const size_t pointCount = d.points.size();
    coupling.resize (pointCount);
    double total = 0.0, sum = 0.0;
    double coupled = 0.0, share = 0.0;
    for (size_t p = 0; p < pointCount; ++p)
    {
        const auto& pt = d.points[p];
        if (p == 0 || pt.rho != d.points[p - 1].rho || pt.weight != d.points[p - 1].weight)
        {
            const double x = pt.rho * b.f / cab.coneDecoupleHz;
            share = pt.weight / (1.0 + x * x);
            coupled = 1.0 / (1.0 + x * x);
        }
        coupling[p] = coupled;
        total += share;
        sum += pt.weight;
    }
    const double mf = cab.coneFixedMassFraction;
    const Complex cd = mf > 0.0 ? eV / ((1.0 - mf) * total / sum + mf) : eV * sum / total;
    const double floorLowpass = cab.coneDecoupleFloor > 0.0 ? 1.0 / (1.0 + std::pow (b.f / cab.coneFloorLowpassHz, 2.0)) : 0.0;
    const size_t images = static_cast<size_t> (c.imageCount);
    const bool room = c.room.on;

    scratch.modeSums.resize (pointCount);
    modeSums (d.shapes.data(), response, response + modeCount, modeCount, pointCount, scratch.modeSums.data());

    const auto& arrivalPhase = phases.arrivals (i);
    const auto& jitterPhase = phases.jitters (i);
    const auto& depthPhase = phases.depths (i);
    // Every path's heard phasor first, in one flat pass: the divisions and exponentials
    // of neighbouring paths overlap, and the point loop below only adds them up.
    const Pair proximity { b.mic.proximity.real(), b.mic.proximity.imag() };
    const size_t pathCount = d.pointPaths.size();
    scratch.heard.resize (pathCount);
    Complex* heard = scratch.heard.data();
    scratch.loss.resize (pathCount);
    double* loss = scratch.loss.data();
    for (size_t path = 0; path < pathCount; ++path)
        loss[path] = cab.figure8 ? 1.0 : offAxisLoss (d.pointPaths[path].arrival, b.mic);
    for (size_t path = 0; path < pathCount; ++path)
    {
        const Pair h = heardPhasor (cab, d.pointPaths[path], loss[path], proximity, loadPair (arrivalPhase[path]));
        heard[path] = { h[0], h[1] };
    }

    DriverTerms terms;
    for (size_t p = 0; p < d.points.size(); ++p)
    {
        const auto& pt = d.points[p];
        const double coupled = coupling[p];
        Complex v = coupled;
        if (cab.coneDecoupleFloor > 0.0)
            v += (1.0 - coupled) * cab.coneDecoupleFloor * floorLowpass * jitterPhase[p];
        v += scratch.modeSums[p];
        v = product (v, cd);
        Complex heardSum = 0.0;
        for (size_t i = p * images; i < (p + 1) * images; ++i)
            heardSum += heard[i];
        terms.cone += product (v * pt.weight, heardSum);
        if (room)
            terms.front += product (v * pt.weight, depthPhase[p]);
    }
    if (cab.capTop.gain > 0.0)
        terms.cone += bG * arrive (cab, d.capPaths, 0, d.capPaths.size(), b);
    terms.ka = b.kw * cab.effectiveRadiusM * std::sqrt (total / sum);
    return terms;
}

Complex portTerm (const BinContext& c, const Bin& b, const Complex& q)
{
    const Cab& cab = *c.cab;
    const double R = cab.effectiveRadiusM;
    const Complex leak = lowPass2 (b.f, cab.portLeakLowpassHz, butterworthQ);
    Complex term = 0.0;
    for (const auto& path : c.portPaths)
    {
        const double r = path.arrival.r;
        const Complex heardHere = heardAt (cab, path.arrival, b.mic) * delayPhase (b.omega, path.delayS);
        if (cab.coneFixedMassFraction > 0.0)
        {
            const double a8 = cab.portRear ? cab.baffleWidthM / 2.0 + cab.baffleDepthM : 0.0;
            const double a7 = cab.portRear ? 0.35 : 1.0;
            const double mouth = cab.chamberDrivers * cab.chamberCount * pi * R * R;
            term += a7 * mouth / (2.0 * pi * (r + a8) * c.delta) * c.coneSum * c.rRef * path.scale * q * b.coil * leak * heardHere;
        }
        else
        {
            term += cab.chamberDrivers * (cab.portAreaCm2 / (pi * R * R * 10000.0)) * path.scale * q * leak * heardHere * c.rRef / r;
        }
    }
    return term;
}

// The low-pass the wave leaving the back goes through.
Complex backLowPass (const Cab& cab, double f)
{
    if (cab.halfBack)
    {
        const double D = cab.baffleDepthM, W = cab.baffleWidthM, H = cab.baffleHeightM;
        const double area = W * H * (1.0 - cab.halfBackClosedFraction);
        const double fh = 54.5901454805201 * std::sqrt (area / ((1.7 * std::sqrt (area / pi) + 0.015) * D * W * H));
        return lowPass2 (f, fh, cab.halfBackQ);
    }
    return lowPass1 (f, cab.openBackLowpassHz);
}

Complex hornTerm (const BinContext& c, const Bin& b)
{
    const Cab& cab = *c.cab;
    const Complex hh = highPass2 (b.f, cab.hornCrossoverHz, cab.hornFilterQ) * lowPass2 (b.f, cab.hornLowpassHz, butterworthQ)
                     * std::pow (10.0, cab.hornLevelDb / 20.0) * sumOver (c.horn, b, cab.sampleRate);
    Complex term = 0.0;
    for (const auto& path : c.hornPaths)
    {
        const double r = path.arrival.r;
        const Complex phase = delayPhase (b.omega, path.delayS);
        if (cab.hasHornAtMic)
        {
            // Held relative to the cone at the text's microphone; follows the capsule by magnitude.
            const double atText = std::abs (heardAt (cab, c.hornToTextMic, b.mic)) / c.hornToTextMicLength;
            const double here = std::abs (heardAt (cab, path.arrival, b.mic)) / r;
            term += path.scale * hh * c.textConeSum * c.rRef * (atText > 0.0 ? here / atText : 0.0) * phase;
        }
        else
        {
            term += path.scale * hh * heardAt (cab, path.arrival, b.mic) * c.rRef / r * phase;
        }
    }
    return term;
}
} // namespace

std::complex<double> evaluateBin (BinContext& c, size_t k)
{
    ConePhases phases (c);
    phases.moveTo (k);
    return evaluateBin (c, phases, k);
}

std::complex<double> evaluateBin (BinContext& c, const ConePhases& phases, size_t k)
{
    BinScratch scratch;
    return evaluateBin (c, phases, scratch, k);
}

std::complex<double> evaluateBin (BinContext& c, const ConePhases& phases, BinScratch& scratch, size_t k)
{
    const Cab& cab = *c.cab;
    Bin b;
    b.f = static_cast<double> (k) * cab.sampleRate / static_cast<double> (c.n);
    b.omega = 2.0 * pi * b.f;
    b.kw = b.omega / speedOfSound;
    b.s = Complex (0.0, b.omega);
    b.mic = micBinAt (cab, b.f);
    b.coil = (*c.coil)[k];

    Complex w, q;
    driveResponse (cab, b, w, q);
    const Complex v = cab.openBack ? openBackLoading (c, b, w) : Complex (0.0);
    const Complex u = bodyFactor (c, b);
    const double eK = std::pow (10.0, (-c.baffleStepDepthDb / 20.0) / (1.0 + std::pow (b.f / c.fStep, 2.0)));
    Complex eV = lowPass2 (b.f, cab.wooferLowpassHz, cab.wooferEnvelopeQ);
    if (cab.wooferSecondHz > 0.0)
        eV *= lowPass2 (b.f, cab.wooferSecondHz, cab.wooferSecondQ);
    Complex bG = 0.0;
    if (cab.capTop.gain > 0.0)
    {
        const Complex in = highPass2 (b.f, cab.capTop.fromHz, butterworthQ);
        bG = cab.capTop.gain * in * in * lowPass2 (b.f, cab.capTop.toHz, cab.capTop.q);
    }

    // Cones.
    Complex total = 0.0;
    Complex sumFront = 0.0;
    double lastKa = 0.0;
    for (size_t i = 0; i < c.drivers.size(); ++i)
    {
        const auto terms = driverTerms (c, phases, i, b, eV, bG, scratch);
        const double gain = i < cab.driverGains.size() ? cab.driverGains[i] : 1.0;
        const Complex drive = gain * w * u * eK * b.coil;
        total += terms.cone * drive;
        lastKa = terms.ka;
        if (c.room.on)
        {
            const Complex front = terms.front * drive;
            total += front * imageSum (c, c.room.frontImages[i], terms.ka, b.mic);
            sumFront += front;
        }
    }
    total *= c.rRef;

    if (cab.ported)
        total += portTerm (c, b, q);

    // The wave leaving an open back, inverted, with its image in the wall behind the box.
    double backEnergy = 0.0;
    if (cab.openBack)
    {
        const Complex g = backLowPass (cab, b.f);
        const double aq = 1.0 / (1.0 + std::pow (b.f / c.fStep, 2.0));
        const double ap = 0.5 + 0.5 * aq;
        for (size_t i = 0; i < c.drivers.size(); ++i)
        {
            const auto& d = c.drivers[i];
            const double gain = i < cab.driverGains.size() ? cab.driverGains[i] : 1.0;
            const Complex back = w * v * b.coil * gain * g;
            for (size_t p = 0; p < d.backPaths.size(); ++p)
            {
                const double shadow = d.backShadow[p];
                const double level = cab.openBackFullBelowStep ? ((1.0 - shadow) * aq + shadow) * ap : 0.5 * shadow;
                total -= level * c.rRef * back * arrive (cab, d.backPaths, p, 1, b);
            }
            for (size_t p = 0; p < d.wallPaths.size(); ++p)
            {
                const double shadow = d.wallShadow[p];
                const double level = ((1.0 - shadow) * aq + shadow) * ap;
                total -= level * c.rRef * back * arrive (cab, d.wallPaths, p, 1, b);
            }
            if (c.room.on)
            {
                const double a = cab.openBackFullBelowStep ? ap : 0.5;
                total -= c.rRef * a * back * imageSum (c, c.room.backImages[i], lastKa, b.mic);
                backEnergy += std::norm (a * back);
            }
        }
    }

    if (cab.horn)
        total += hornTerm (c, b);

    // Baffle edges: a quarter of the diffraction each, against the cone, no distance term.
    const Complex edge = (w * std::pow (10.0, cab.diffractionTotalAmplitudeDb / 20.0) / 4.0) * eV * b.coil
                       * lowPass2 (b.f, cab.diffractionLowpassHz, butterworthQ);
    total -= edge * arrive (cab, c.edgePaths, 0, c.edgePaths.size(), b);

    // Decaying noise tails that follow the level reached so far.
    const double level = std::abs (total);
    if (cab.tailTop.gain > 0.0)
        total += cab.tailTop.gain * level * (*c.topTail)[k] * highPass2 (b.f, cab.tailTop.fromHz, butterworthQ);
    if (cab.boxTail.gain > 0.0)
        total += level * (*c.boxTail)[k] * c.boxTailGain
               * std::abs (highPass2 (b.f, cab.boxTail.lowHz, butterworthQ) * lowPass2 (b.f, cab.boxTail.highHz, butterworthQ));

    if (c.room.on)
    {
        const double energy = cab.openBack ? std::sqrt (std::norm (sumFront) + backEnergy) : std::abs (sumFront);
        const double K = lastKa;
        const double resistance = K < 0.05 ? 0.5 * K * K : 1.0 - besselJ1 (2.0 * K) / K;
        const double efficiency = K < 0.05 ? 1.0 : std::sqrt (2.0 * resistance) / K;
        const double ti = std::clamp (std::log2 (b.f / 500.0) / 3.0, 0.0, 1.0);
        total += diffuseResponse (c, b.mic) * energy * (ti * c.room.tailHigh[k] + (1.0 - ti) * c.room.tailLow[k]) * efficiency;
    }

    // The capsule's own filters.
    total *= highPass2 (b.f, cab.micHighpassHz, butterworthQ);
    if (cab.micTopCornerHz > 0.0)
        total *= lowPass1 (b.f, cab.micTopCornerHz);
    else
        total *= lowPass2 (b.f, cab.micLowpassHz, butterworthQ);
    total *= sumOver (c.presence, b, cab.sampleRate);

    c.spectrum[k] = total;
    return total;
}
} // namespace cabir::synth
