#pragma once

#include "worlds/VehicleDrive.h"
#include "worlds/ice/IceScene.h"
#include "worlds/ice/IceWorld.h"

namespace tonewell::tinfinch
{
// TinFinch's world: a vehicle crossing the frozen surface of a moon under Jupiter, drawn by
// its OpenGL scene (buildGl generates the terrain first, once per world). A scene that does
// not build leaves its reason in glError, and the windscreen logs it and shows its
// processor-drawn view.
class IceDrive : public worlds::VehicleDrive<IceWorld, IceScene>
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
