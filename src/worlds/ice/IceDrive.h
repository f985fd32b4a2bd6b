#pragma once

#include "worlds/VehicleDrive.h"
#include "worlds/ice/IceWorld.h"

namespace tonewell::tinfinch
{
// TinFinch's world: a vehicle crossing the frozen surface of a moon. The GL scene is not
// drawn yet: buildGl generates the terrain and then reports that no scene was built, so
// the windscreen shows its processor-drawn view.
class IceDrive : public worlds::VehicleDrive<IceWorld>
{
public:
    // gearCount is clamped to 1..3.
    explicit IceDrive (int gearCount) : VehicleDrive (gearCount, "ice") {}

    const char* name() const override { return "Ice"; }
    int cpuLook() const override { return 1; }
    // The ice world runs on the clock and odometer the windscreen hands over.
    void setClock (double t, double odometer) override
    {
        world.clock = t;
        world.odometer = odometer;
    }
};
} // namespace tonewell::tinfinch
