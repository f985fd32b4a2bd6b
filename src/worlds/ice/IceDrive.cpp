/*
 * Carries the drive's calls to the ice world and its scene: gear and steering are clamped and
 * sound is held as a peak before being stored, while drawing calls pass straight through.
 * Placement and the scene build both generate the terrain first.
 */
#include "worlds/ice/IceDrive.h"

#include <algorithm>
#include <cmath>

namespace tonewell::tinfinch
{
IceDrive::IceDrive (int gears) : world (gears) {}

void IceDrive::setGear (int gear)
{
    world.gear = world.clampGear (gear);
}

void IceDrive::setSteer (float steer)
{
    world.steer = std::clamp (steer, -1.0f, 1.0f);
}

void IceDrive::hear (float level, float attack)
{
    // Calls here can only raise the stored values: from 0, levels 0.2, -0.5 and 0.1 leave 0.5.
    world.heardLevel = std::max (std::fabs (level), world.heardLevel);
    world.heardAttack = std::max (attack, world.heardAttack);
}

void IceDrive::placeAt (double x, double z, double heading)
{
    world.generate();
    world.gear = world.clampGear (world.gear);
    world.x = x;
    world.z = z;
    world.heading = heading;
    world.settle (world.gear, world.turbo);
}

void IceDrive::setClock (double t, double odometer)
{
    world.clock = t;
    world.odometer = odometer;
}

// The scene builds on the terrain, so the terrain comes first even while no scene exists.
bool IceDrive::buildGl()
{
    world.generate();
    return scene.build();
}

void IceDrive::render (int width, int height, unsigned target, int x, int y, float scale)
{
    scene.render (width, height, target, x, y, scale);
}

bool IceDrive::readPixels (std::vector<uint8_t>& rgba, int& width, int& height)
{
    return scene.readPixels (rgba, width, height);
}
} // namespace tonewell::tinfinch
