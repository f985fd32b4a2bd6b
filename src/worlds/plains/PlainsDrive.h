#pragma once

#include "worlds/VehicleDrive.h"
#include "worlds/plains/PlainsScene.h"
#include "worlds/plains/PlainsWorld.h"

namespace tonewell::brasslark
{
// BrassLark's world: a vehicle crossing an endless dry plain past wrecked craft, drawn by
// its OpenGL scene (buildGl generates the terrain first, once per world).
class PlainsDrive : public worlds::VehicleDrive<PlainsWorld, PlainsScene>
{
public:
    // gearCount is clamped to 1..3.
    explicit PlainsDrive (int gearCount) : VehicleDrive (gearCount, "plains") {}

    const char* name() const override { return "Plains"; }
    int cpuLook() const override { return 0; }
};
} // namespace tonewell::brasslark
