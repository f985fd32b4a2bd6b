#pragma once

#include <vector>

namespace tonewell::solvane
{
struct RoutePoint
{
    double x = 0.0;
    double z = 0.0;
};

// The endless route over the cloud sea, as a function of its own measure (nominal seconds at
// the cruise speed of 0.034 km/s), and the autopilot's wanted turn rate toward it. Points at
// whole parameters are cached as they are first needed; the cache only grows.
class Route
{
public:
    static constexpr double step = 0.034;   // km per unit of parameter

    Route();

    // Direction of travel at u, radians (0 faces +z).
    static double direction (double u);
    RoutePoint at (double d);
    // Wanted turn rate (rad/s) for a ship at (x, z) heading h, its route parameter d, at time t.
    double turn (double t, double x, double z, double heading, double d);
    // The same, given the route's point p and direction a at d (callers that have them).
    static double turn (double t, double x, double z, double heading, double d, RoutePoint p, double a);

    std::size_t cachedPoints() const { return points.size(); }

private:
    void extendTo (std::size_t index);
    std::vector<RoutePoint> points;
};
} // namespace tonewell::solvane
