/*
 * Passes the host's controls, sound levels and drawing calls on to the plains world and its scene,
 * limiting gear and steering on the way in.
 */
#include "worlds/plains/PlainsDrive.h"

#include <algorithm>
#include <cmath>

namespace tonewell::brasslark
{
PlainsDrive::PlainsDrive (int gears) : world (gears) {}

void PlainsDrive::setGear (int gear)
{
    world.gear = world.clampGear (gear);
}

void PlainsDrive::setSteer (float steer)
{
    world.steer = std::clamp (steer, -1.0f, 1.0f);
}

void PlainsDrive::hear (float level, float attack)
{
    // Keeps the loudest values since the world last cleared them, so several calls between steps
    // don't hide a peak. The level counts by magnitude, the attack by its signed value.
    world.heardLevel = std::max (std::fabs (level), world.heardLevel);
    world.heardAttack = std::max (attack, world.heardAttack);
}

void PlainsDrive::placeAt (double x, double z, double heading)
{
    world.generate();
    world.gear = world.clampGear (world.gear);
    world.x = x;
    world.z = z;
    world.heading = heading;
    // Settling comes last because it has to see the new position and heading.
    world.settle (world.gear, world.turbo);
}

// The scene builds on the terrain, so the terrain comes first even while no scene exists.
bool PlainsDrive::buildGl()
{
    world.generate();
    return scene.build();
}

void PlainsDrive::render (int width, int height, unsigned target, int x, int y, float scale)
{
    scene.render (width, height, target, x, y, scale);
}

bool PlainsDrive::readPixels (std::vector<uint8_t>& rgba, int& width, int& height)
{
    return scene.readPixels (rgba, width, height);
}
} // namespace tonewell::brasslark
