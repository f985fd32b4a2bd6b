#pragma once

#include "solvane/world/CraftTraffic.h"

#include <array>
#include <cstddef>
#include <vector>

namespace tonewell::solvane
{
// How each kind keeps off the ship's hull (metres, seconds, radians).
struct CraftAvoidParams
{
    double clearance;            // wanted, m
    double lookAhead;            // s
    double sideSpeed;            // m/s at full urgency
    double leastVerticalSpeed;   // m/s
    double acceleration;         // m/s per s
    double verticalLimit;        // m/s
    double preferredSense;       // +1 up, -1 down
    double largestTurn;          // rad toward the direction of travel
    double turnRateLimit;        // rad/s
    double jetResponse;
};

extern const std::array<CraftAvoidParams, craftKindCount> craftAvoidParams;

// The hull: a box in the ship's frame (m, origin at the cabin).
constexpr double hullBack = -55.0, hullFront = 10.0, hullLow = -10.0, hullHigh = 28.0, hullSide = 14.0;
constexpr double hullHalfDiagonal = 40.16528351698765;

// Least distance (m) of the displaced shapes from the hull, less each shape's radius;
// 1e9 without shapes. displacement in km.
double craftClearance (const std::vector<WorldShape>& shapes, const double displacement[3], const ShipSample& ship);

struct ClosestApproach
{
    std::size_t index = 0;
    double clearance = 1e9;
};

// Scans samples 0.25 s apart, the craft moving at velocity (km/s), skipping samples whose
// bounding distance already exceeds min (best so far, margin). reach in m.
ClosestApproach craftClosestApproach (const std::vector<WorldShape>& shapes, const std::vector<ShipSample>& shipPath,
                                      std::size_t samples, double reach, const double origin[3],
                                      const double velocity[3], double margin);

// Height (km) to move the craft in `sense` until it is `wanted` m clear; 0 when it already is.
double craftEscape (const std::vector<WorldShape>& shapes, const double displacement[3], const ShipSample& ship,
                    double sense, double wanted);

// craftEscape for 12 m at each of the first min(5, samples) samples, the craft moving at velocity.
std::vector<double> craftEscapeProfile (const std::vector<WorldShape>& shapes, const double velocity[3],
                                        const std::vector<ShipSample>& shipPath, double sense);
} // namespace tonewell::solvane
