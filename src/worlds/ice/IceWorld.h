#pragma once

#include "worlds/ice/IceTerrain.h"
#include "worlds/ice/Structure.h"

#include <string>
#include <vector>

namespace tonewell::tinfinch
{
// The ice world's state and simulation: a vehicle crossing the ice on its own, following
// low ground, swerving past steel and keeping out of the chaos, sped up by gear and TURBO
// (which also bring the snow), steered by the player. Units: metres, seconds, radians;
// heading h points along (sin h, -cos h). Touched by one thread at a time (the drive's GL
// thread); gearCount is fixed at construction.
class IceWorld
{
public:
    explicit IceWorld (int gearCount);

    IceTerrain terrain;

    double x = 31500.0, z = 3000.0;
    double heading = 0.0;
    double pitch = 0.0;
    double eye = 0.0; // 0 = not yet set
    double odometer = 0.0;
    double clock = 0.0; // also the sky's clock
    float speed = 2.4f;
    float snow = 0.0f;
    float heardLevel = 0.0f, heardAttack = 0.0f;
    float pulse = 0.0f;
    float fast = 0.0f;
    const int gearCount;
    int gear = 1;
    bool turbo = false;
    float steer = 0.0f;
    bool lit = false;
    double yawRate = 0.0;
    double lastSteer = -10.0;
    std::vector<Structure> near;

    // Builds the terrain once, then settles at the current gear and TURBO.
    void generate();
    bool generated() const { return terrain.generated; }
    float heightAt (double px, double pz, float dist) const { return terrain.heightAt (px, pz, dist); }
    void structuresNear (int r, double px, double pz, std::vector<Structure>& out) const
    {
        terrain.structuresNear (r, px, pz, out);
    }

    void step (double dt);
    void settle (int gear, bool turbo);

    int clampGear (int g) const;
    float speedFor (int gear, bool turbo) const;
    float snowFor (int gear, bool turbo) const;
    double autopilotTake() const;

    std::string report (double radius) const;

private:
    void hearing (double dt);
    double avoidance();
    double chaosTurn() const;
    double headingWish();
    void pushOut();
};
} // namespace tonewell::tinfinch
