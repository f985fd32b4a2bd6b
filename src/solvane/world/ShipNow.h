#pragma once

#include <functional>
#include <vector>

namespace tonewell::solvane
{
// The ship as the traffic sees it: where it is, how it turns, and a predictor of its next
// six minutes. Heights are measured from the ship (y 0). km, km/s, radians, seconds.
struct ShipNow
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double heading = 0.0;        // 0 faces +z, positive turns toward +x
    double speed = 0.034;
    double seaTop = -1.25;       // height from which sea-borne craft take theirs
    double turnRate = 0.0;
    double targetTurnRate = 0.0;
    double turnLag = 0.7;        // time constant of the turn rate, s
    // 721 samples {t, x, z, heading}, 0.5 s apart from now. Bound to the view that made it:
    // must not outlive it.
    std::function<std::vector<double>()> predict;
};
} // namespace tonewell::solvane
