/*
 * Keeps the delay phasors of each driver for one frequency bin and moves them from bin to bin. The
 * constructor computes the phase change of a single bin; moveTo then either multiplies by it or
 * starts again from directly computed values. The phasor vectors stay empty until the first
 * moveTo, so that call must come before the getters are of use. The context is held by reference
 * and must outlive the object.
 */
#include "cabinet/ConePhases.h"

#include "cabinet/BinContext.h"
#include "cabinet/ModelMath.h"

#include <limits>

namespace cabir::synth
{
namespace
{
constexpr size_t none = std::numeric_limits<size_t>::max();

double omegaOf (const BinContext& c, size_t k)
{
    return 2.0 * math::pi * (static_cast<double> (k) * c.cab->sampleRate / static_cast<double> (c.n));
}

template <typename Delay>
void fill (std::vector<std::complex<double>>& out, size_t count, double omega, Delay&& delayOf)
{
    out.resize (count);
    for (size_t i = 0; i < count; ++i)
        out[i] = math::delayPhase (omega, delayOf (i));
}

// A delay's phase grows linearly with frequency, so one complex product per point leads to the
// next bin. With the room off the depth vectors are empty and the loop does nothing.
void rotate (std::vector<std::complex<double>>& phases, const std::vector<std::complex<double>>& steps)
{
    for (size_t i = 0; i < phases.size(); ++i)
    {
        const math::Pair z = math::productOf (math::loadPair (phases[i]), math::loadPair (steps[i]));
        phases[i] = { z[0], z[1] };
    }
}
} // namespace

ConePhases::ConePhases (const BinContext& c) : context (c), current (none)
{
    const size_t drivers = c.drivers.size();
    arrival.resize (drivers);
    jitter.resize (drivers);
    depth.resize (drivers);
    arrivalStep.resize (drivers);
    jitterStep.resize (drivers);
    depthStep.resize (drivers);
    const double binStep = omegaOf (c, 1);
    for (size_t d = 0; d < drivers; ++d)
    {
        const auto& driver = c.drivers[d];
        fill (arrivalStep[d], driver.pointPaths.size(), binStep, [&] (size_t i) { return driver.pointPaths[i].delayS; });
        fill (jitterStep[d], driver.jitterS.size(), binStep, [&] (size_t i) { return driver.jitterS[i]; });
        if (c.room.on)
            fill (depthStep[d], driver.points.size(), binStep, [&] (size_t i) { return -driver.points[i].z / math::speedOfSound; });
    }
}

void ConePhases::computeAt (size_t k)
{
    const double omega = omegaOf (context, k);
    for (size_t d = 0; d < context.drivers.size(); ++d)
    {
        const auto& driver = context.drivers[d];
        fill (arrival[d], driver.pointPaths.size(), omega, [&] (size_t i) { return driver.pointPaths[i].delayS; });
        fill (jitter[d], driver.jitterS.size(), omega, [&] (size_t i) { return driver.jitterS[i]; });
        if (context.room.on)
            fill (depth[d], driver.points.size(), omega, [&] (size_t i) { return -driver.points[i].z / math::speedOfSound; });
    }
}

void ConePhases::step()
{
    for (size_t d = 0; d < context.drivers.size(); ++d)
    {
        rotate (arrival[d], arrivalStep[d]);
        rotate (jitter[d], jitterStep[d]);
        rotate (depth[d], depthStep[d]);
    }
}

void ConePhases::moveTo (size_t k)
{
    if (current != none && k == current + 1 && k % block != 0)
    {
        step();
    }
    else if (k != current)
    {
        // A jump to bin 70 computes bin 64 and steps six times, the same products a walk up from
        // 64 makes, so both end on the same values. Rounding error builds up over at most 31
        // steps.
        const size_t start = k - k % block;
        computeAt (start);
        for (size_t i = start; i < k; ++i)
            step();
    }
    current = k;
}
} // namespace cabir::synth
