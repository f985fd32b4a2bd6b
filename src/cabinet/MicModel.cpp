#include "cabinet/MicModel.h"

#include <algorithm>
#include <cmath>

namespace cabir::synth
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double speedOfSound = 343.0;
constexpr double minimumDistance = 1.0e-6; // keeps a source on the capsule finite

// Off-axis loss steps: 2.5 at 60 degrees, 4 at 90, 6 at 180.
double lossStepsAt (double degrees)
{
    if (degrees <= 60.0)
        return degrees * 2.5 / 60.0;
    if (degrees <= 90.0)
        return 2.5 + (degrees - 60.0) * 1.5 / 30.0;
    return 4.0 + (degrees - 90.0) * 2.0 / 90.0;
}
// 10^(-(micOffAxisDb / 4) * steps * weight / 20) as e^(steps * lossPerStep).
double lossPerStepAt (const Cab& cab, double weight)
{
    return -(cab.micOffAxisDb / 4.0) * weight * std::log (10.0) / 20.0;
}
} // namespace

Arrival arrivalOf (const MicPose& pose, double dx, double dy, double dz)
{
    Arrival a;
    a.r = std::max (std::sqrt (dx * dx + dy * dy + dz * dz), minimumDistance);
    a.cosine = std::clamp ((dx * pose.axisX + dy * pose.axisY + dz * pose.axisZ) / a.r, -1.0, 1.0);
    a.lossSteps = lossStepsAt (std::acos (a.cosine) * 180.0 / pi);
    return a;
}

MicBin micBinAt (const Cab& cab, double f)
{
    MicBin bin;
    bin.f = f;
    const double k = 2.0 * pi * f / speedOfSound;
    bin.proximity = 0.55 * cab.proximityStrength / std::complex<double> (0.0, k);
    if (cab.proximityCornerHz > 0.0)
    {
        const std::complex<double> jx (0.0, f / cab.proximityCornerHz);
        bin.proximity *= jx / (1.0 + jx);
    }
    const double ramp = std::log2 (f / 1000.0) / std::log2 (cab.micOffAxisHz / 1000.0);
    bin.offAxisWeight = std::isfinite (ramp) ? std::clamp (ramp, 0.0, 1.0) : 0.0;
    bin.fullWeight = bin.offAxisWeight == 1.0;
    bin.lossPerStep = lossPerStepAt (cab, bin.offAxisWeight);
    return bin;
}

void knowFullLoss (const Cab& cab, Arrival& arrival)
{
    // The same product heardAt forms at full weight, so the factor is the same to the bit.
    arrival.fullLoss = std::exp (lossPerStepAt (cab, 1.0) * arrival.lossSteps);
}

std::complex<double> heard (const Cab& cab, const MicPose& pose, double dx, double dy, double dz, double f)
{
    return heardAt (cab, arrivalOf (pose, dx, dy, dz), micBinAt (cab, f));
}
} // namespace cabir::synth
