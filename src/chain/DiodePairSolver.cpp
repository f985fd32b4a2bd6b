/*
 * Turns a run of stream samples into network voltages, each solved independently of its
 * neighbours. solve() hands whole quads to the AVX2 routine when it may be used, then finishes
 * from the returned index with solveOne(). The only state kept between calls is the atomic flag
 * that forces the plain loop.
 */
#include "chain/DiodePairSolver.h"

#include "chain/SpanMath.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace tonewell::dsp
{
namespace diode_pair_avx2
{
// DiodePairSolverAvx2.cpp, compiled for AVX2 and FMA; called only after the processor check.
int solveQuads (const DiodePairSolver::Circuit& circuit, const float* stream, int total, double resistanceStart,
                double resistanceEnd, double* voltages) noexcept;
} // namespace diode_pair_avx2

namespace
{
std::atomic<bool> plainOnly { false };
} // namespace

bool DiodePairSolver::hasVectorPath() noexcept
{
    return SpanMath::hasVectorPath();
}

void DiodePairSolver::usePlainPathOnly (bool plain) noexcept
{
    plainOnly.store (plain, std::memory_order_relaxed);
}

double DiodePairSolver::solveOne (const Circuit& c, double current, double resistance) noexcept
{
    if (! std::isfinite (current))
        return 0.0;
    // The network is odd in the current, so the root is found for its size and the sign put back
    // at the end.
    const double a = std::fabs (current);
    const double inverseR = 1.0 / resistance;
    // If one branch carried the whole current, its voltage would be at least the shared one, so
    // both terms bound the root from above.
    const double upper = std::min (a * resistance, c.thermalVoltage * std::asinh (a / (2.0 * c.saturationCurrent)));
    const double slopeScale = c.saturationCurrent / c.thermalVoltage;

    double v = upper;
    for (int step = 0; step < newtonSteps; ++step)
    {
        // The Newton step f / f' with both multiplied by w = e^(v / nVt): one division.
        const double w = std::exp (std::clamp (v / c.thermalVoltage, -80.0, 80.0));
        const double f = c.saturationCurrent * (w * w - 1.0) + w * (v * inverseR - a);
        const double slope = slopeScale * (w * w + 1.0) + w * inverseR;
        v = std::clamp (v - f / slope, 0.0, upper);
    }
    return std::copysign (v, current);
}

void DiodePairSolver::solve (const Circuit& c, const float* stream, int total, double resistanceStart,
                             double resistanceEnd, double* voltages) noexcept
{
    int done = 0;
    if (hasVectorPath() && ! plainOnly.load (std::memory_order_relaxed))
        done = diode_pair_avx2::solveQuads (c, stream, total, resistanceStart, resistanceEnd, voltages);

    const double inverseSeries = 1.0 / c.seriesResistance;
    for (int j = done; j < total; ++j)
    {
        // Dividing by the full total lets the remainder continue the quads' ramp: with 10 samples,
        // the last two get 0.9 and 1.0.
        const double ramp = static_cast<double> (j + 1) / total;
        const double resistance = resistanceStart + (resistanceEnd - resistanceStart) * ramp;
        voltages[j] = solveOne (c, static_cast<double> (stream[j]) * inverseSeries, resistance);
    }
}
} // namespace tonewell::dsp
