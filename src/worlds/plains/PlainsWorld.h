#pragma once

#include "worlds/TerrainLayers.h"
#include "worlds/plains/Relic.h"

#include <string>
#include <vector>

namespace tonewell::brasslark
{
// The plains world's state and simulation: terrain, relics and one vehicle driven by gear,
// TURBO, steering, an autopilot and the playing level. Units: metres, seconds, radians;
// heading h points along (sin h, -cos h). Touched by one thread at a time (the drive's GL
// thread); gearCount is fixed at construction.
class PlainsWorld
{
public:
    static constexpr double relicCell = 532.0;
    static constexpr int relicCells = 1250; // relic cells across the world

    explicit PlainsWorld (int gearCount);

    bool generated = false;
    worlds::TerrainLayers terrain;

    double x = 31500.0, z = 3000.0;
    double heading = 0.0;
    double pitch = 0.0;
    double eye = 0.0; // 0 = not yet set
    double odometer = 0.0;
    double clock = 0.0;
    float speed = 2.4f;
    float glow = 0.0f;
    float heardLevel = 0.0f, heardAttack = 0.0f;
    float loud = 0.0f;
    float pulse = 0.0f;
    float loudFast = 0.0f;
    float rise = 0.0f;
    bool lit = false;
    const int gearCount;
    int gear = 1;
    bool turbo = false;
    float steer = 0.0f;
    double yawRate = 0.0;
    double lastSteer = -10.0; // lets the autopilot take over at once
    std::vector<Relic> near;

    // Builds the terrain once, then settles at the current gear and TURBO.
    void generate();

    // Terrain height at an absolute ground position; dist fades the dunes out. 0 before
    // the terrain is generated.
    float heightAt (double x, double z, float dist) const;
    bool relicAt (int cellX, int cellZ, Relic& out) const;
    // The relics of the (2 cells + 1)^2 cells round (x, z), rows of increasing z.
    void relicsNear (int cells, std::vector<Relic>& out, double x, double z) const;

    void step (double dt);
    // Gear and TURBO, eased values at their targets, transients cleared, then a step of 0.
    void settle (int gear, bool turbo);

    int clampGear (int g) const;
    // (turbo ? 2 : 1) x the gear's speed.
    float speedFor (int gear, bool turbo) const;
    float glowFor (int gear, bool turbo) const;
    // How much the autopilot steers: 0 until 1.5 s after the last manual steering, all of
    // it from 4.5 s.
    double autopilotTake() const;

    std::string report (double radius) const;

private:
    struct Masks { double mountain, mesa, canyon, ridge, plain; };
    Masks masksAt (const worlds::TerrainLayers::Texel& a, const worlds::TerrainLayers::Texel& b) const;
    double craterAt (double x, double z, double mask) const;

    void hearing (double dt);
    double avoidance();
    double headingWish (double avoid);
    void pushOut();
    void followGround (double dt);
};
} // namespace tonewell::brasslark
