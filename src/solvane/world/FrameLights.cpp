/*
 * Works out one frame's light terms from the view: storm-blended palette colours, phenomenon
 * strengths, sun terms, and the place, size and brightness of two bolts. The storm amount s steers
 * nearly all of it. The view is also written to: a changed flash count is noted there and restarts
 * the transition, so the result depends on what earlier calls have already seen.
 */
#include "solvane/world/FrameLights.h"

#include "solvane/world/PortableMath.h"
#include "solvane/world/SolvaneView.h"

#include <algorithm>
#include <cmath>

namespace tonewell::solvane
{
namespace
{
// Palette slots SKY_ZEN .. STREAK: CLEAN and DIRTY looks.
constexpr float clean[19][3] = {
    { 0.97f, 0.66f, 0.38f }, { 0.94f, 0.44f, 0.13f }, { 1.0f, 0.9f, 0.7f }, { 0.88f, 0.47f, 0.19f },
    { 0.95f, 0.62f, 0.33f }, { 0.34f, 0.22f, 0.09f }, { 1.0f, 0.72f, 0.44f }, { 0.56f, 0.29f, 0.13f },
    { 0.99f, 0.75f, 0.48f }, { 0.78f, 0.46f, 0.24f }, { 1.08f, 0.8f, 0.52f }, { 0.56f, 0.29f, 0.12f },
    { 0.4f, 0.12f, 0.03f }, { 0.34f, 0.1f, 0.03f }, { 0.46f, 0.18f, 0.06f }, { 0.68f, 0.34f, 0.12f },
    { 0.62f, 0.33f, 0.14f }, { 0.9f, 0.6f, 0.33f }, { 0.58f, 0.36f, 0.24f },
};
constexpr float dirty[19][3] = {
    { 0.54f, 0.38f, 0.28f }, { 0.74f, 0.39f, 0.21f }, { 0.6f, 0.34f, 0.18f }, { 0.62f, 0.34f, 0.2f },
    { 0.63f, 0.41f, 0.28f }, { 0.24f, 0.11f, 0.05f }, { 0.64f, 0.38f, 0.24f }, { 0.37f, 0.18f, 0.1f },
    { 0.62f, 0.41f, 0.29f }, { 0.5f, 0.28f, 0.17f }, { 0.78f, 0.44f, 0.27f }, { 0.32f, 0.14f, 0.07f },
    { 0.26f, 0.07f, 0.03f }, { 0.25f, 0.08f, 0.04f }, { 0.32f, 0.12f, 0.06f }, { 0.5f, 0.22f, 0.12f },
    { 0.5f, 0.24f, 0.14f }, { 0.7f, 0.37f, 0.23f }, { 0.62f, 0.4f, 0.3f },
};

struct BoltShape
{
    std::array<float, 3> centre;
    float radius;
};

// Centre is the sum of the points times 1/32, a true mean for 32 points; the radius reaches the
// farthest point plus a margin of 0.15.
BoltShape shapeOf (const SolvaneView::Bolt& bolt)
{
    double sum[3] = { 0.0, 0.0, 0.0 };
    for (const auto& p : bolt)
        for (int i = 0; i < 3; ++i)
            sum[i] += p[(size_t) i];
    const double c[3] = { sum[0] * 0.03125, sum[1] * 0.03125, sum[2] * 0.03125 };
    double farthest = 0.0;
    bool unknown = false;
    for (const auto& p : bolt)
    {
        const double d = math::hypot (p[0] - c[0], p[1] - c[1], p[2] - c[2]);
        // A NaN distance loses the comparison inside std::max and would leave a plausible radius
        // of 0.15. The flag carries the NaN into the radius instead.
        unknown = unknown || std::isnan (p[0]) || std::isnan (p[1]) || std::isnan (p[2]);
        farthest = std::max (farthest, d);
    }
    return { { (float) c[0], (float) c[1], (float) c[2] }, unknown ? std::nanf ("") : (float) (0.15 + farthest) };
}
} // namespace

double boltPulse (double age)
{
    // All bounds are strict, so an age of exactly 0.034, 0.085 or 0.12 gives 0, while a negative
    // age counts as the first flash.
    return (age > 0.085 && age < 0.12 ? 0.75 : 0.0) + (age < 0.034 ? 1.0 : 0.0);
}

void frameLights (FrameLights& out, SolvaneView& view)
{
    const double s = view.stormEase;
    for (size_t i = 0; i < 19; ++i)
        for (size_t c = 0; c < 3; ++c)
            out.palette[i][c] = (float) (clean[i][c] + (dirty[i][c] - clean[i][c]) * s);

    const auto on = [&view] (size_t i) { return (double) view.phenomenonWeights[i] * (double) view.phenomenonStrengths[i]; };
    out.phenomena = { (1.0 - 0.85 * s) * on (0), (1.0 - 0.8 * s) * on (1), (1.0 - 0.45 * s) * on (2),
                      (0.3 + 0.7 * s) * on (3), (1.0 - 0.3 * s) * on (4), view.plume.strength * on (5) };
    // From s = 0 to s = 1 the gains go from 0.18, 0.45, 0.9, 1 to 0.30, 0.10, 0.04, 0: the broad
    // glow grows while the disc disappears.
    out.sunTerms = { (float) (0.18 + 0.12 * s), (float) (0.45 - 0.35 * s), (float) (0.9 - 0.86 * s), (float) (1.0 - s) };

    const BoltShape a = shapeOf (view.boltA), b = shapeOf (view.boltB);
    out.boltACentre = a.centre;
    out.boltARadius = a.radius;
    out.boltBCentre = b.centre;
    out.boltBRadius = b.radius;
    out.boltAStrength = (float) (boltPulse (view.boltAgeA) * view.flashGain);
    // The storm's own stroke shows only with the storm.
    out.boltBStrength = (float) (boltPulse (view.boltAgeB) * view.flashGain * std::min (1.0, 1.5 * s));

    // Several flashes between two calls restart the transition once, since only the difference is
    // tested.
    if (view.flashCount != view.strikeSeen)
    {
        view.strikeSeen = view.flashCount;
        view.transition = 1.0;
    }
}
} // namespace tonewell::solvane
