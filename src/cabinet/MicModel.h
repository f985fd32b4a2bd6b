#pragma once

#include "cabinet/Cab.h"

#include <cmath>
#include <complex>

namespace cabir::synth
{
// Where a capsule stands and the unit axis it faces.
struct MicPose
{
    double x = 0.0, y = 0.0, z = 0.0;
    double axisX = 0.0, axisY = 0.0, axisZ = -1.0;
};

// The frequency-free part of one path from a source to the capsule.
struct Arrival
{
    double r = 0.0;        // distance, metres
    double cosine = 1.0;   // cosine of the angle off the capsule's axis
    double lossSteps = 0.0; // off-axis loss in quarters of micOffAxisDb at full weight
    double fullLoss = -1.0; // the off-axis loss factor at full weight; negative when not known
};

// The per-frequency factors of the microphone model, shared by every path of one bin.
struct MicBin
{
    double f = 0.0;
    std::complex<double> proximity; // proximity numerator before the distance term
    double offAxisWeight = 0.0;     // 0 up to 1 kHz, 1 from micOffAxisHz up
    double lossPerStep = 0.0;       // natural log of the off-axis loss per loss step
    bool fullWeight = false;        // offAxisWeight is 1: a known fullLoss can stand in
};

// Path geometry for the source at (dx, dy, dz) from the capsule (source minus capsule).
Arrival arrivalOf (const MicPose& pose, double dx, double dy, double dz);

MicBin micBinAt (const Cab& cab, double f);

// Notes the arrival's loss at full weight, so the upper bins need no exponential per path.
void knowFullLoss (const Cab& cab, Arrival& arrival);

// The capsule's response to sound arriving along the path at the bin's frequency
// (inline: the renderer calls it for every cone point of every bin).
inline std::complex<double> heardAt (const Cab& cab, const Arrival& arrival, const MicBin& bin)
{
    const auto p = bin.proximity / (arrival.r + 0.02);
    if (cab.figure8)
        return (1.0 + p) * arrival.cosine;
    const double exponent = bin.lossPerStep * arrival.lossSteps;
    const double loss = exponent == 0.0 ? 1.0
                      : (bin.fullWeight && arrival.fullLoss >= 0.0 ? arrival.fullLoss : std::exp (exponent));
    return (0.5 + 0.5 * arrival.cosine * (1.0 + p)) * loss;
}

// The capsule's response to a source at offset (dx, dy, dz) at frequency f.
std::complex<double> heard (const Cab& cab, const MicPose& pose, double dx, double dy, double dz, double f);
} // namespace cabir::synth
