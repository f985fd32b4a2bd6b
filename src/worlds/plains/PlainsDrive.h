#pragma once

#include "worlds/VehicleDrive.h"
#include "worlds/plains/PlainsWorld.h"

namespace tonewell::brasslark
{
// BrassLark's world: a vehicle crossing an endless dry plain past wrecked craft. The GL
// scene is not drawn yet: buildGl generates the terrain and then reports that no scene was
// built, so the windscreen shows its processor-drawn view.
class PlainsDrive : public worlds::VehicleDrive<PlainsWorld>
{
public:
    // gearCount is clamped to 1..3.
    explicit PlainsDrive (int gearCount) : VehicleDrive (gearCount, "plains") {}

    const char* name() const override { return "Plains"; }
    int cpuLook() const override { return 0; }
};
} // namespace tonewell::brasslark
