#pragma once

#include "worlds/titan/CapsuleGlass.h"
#include "worlds/titan/RenewalClock.h"
#include "worlds/titan/TitanTextures.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace tonewell::copperwren
{
// The titan world's simulation: a rotor craft a few metres over a methane sea, flown by
// gear, TURBO, steering and an autopilot that keeps off the shore, passing buoy gates and
// froth patches, reacting to the playing, with drops and wipers on its glass.
// Units: metres, seconds, radians; heading h looks along (sin h, -cos h); y up, the sea at
// y = 0. Touched by one thread at a time (the drive's GL thread); gearCount is fixed.
class TitanWorld
{
public:
    struct Field
    {
        double x, z, radius, birth, seed;
    };
    struct Buoy
    {
        double x, z;
        int kind; // 0 red, 1 green, 2 amber
        double seed;
    };

    explicit TitanWorld (int gearCount);

    bool built = false, started = false;
    TitanTextures textures;
    double startX = 100000.0, startZ = 100000.0;
    double x = 0.0, z = 0.0;
    double heading = 0.0;
    double t = 0.0;
    double odometer = 0.0;
    double speed = 2.4;
    double boost = 0.0;
    double down = 1.0;
    double rotorPhase = 0.0;
    double yawRate = 0.0;
    double camY = 2.6;
    double pitch = 0.0, roll = 0.0;
    double froth = 0.0;
    double white = 0.0;
    const int gearCount;
    int gear = 1;
    bool turbo = false;
    float steer = 0.0f;
    double lastSteer = -10.0;
    double wanderPhase = 0.7;
    uint32_t seedSea = 1;
    std::vector<Field> fields;
    std::vector<Buoy> buoys;
    double nextField = 3.0, nextGate = 7.0, nextSingle = 16.0;
    CapsuleGlass glass;
    bool lightLeft = false, lightRight = false;
    double lampLeft = 0.0, lampRight = 0.0;
    float heardPeak = 0.0f, heardRatio = 0.0f;
    float envSlow = 0.0f, punch = 0.0f, envFast = 0.0f, rise = 0.0f;
    double lastHit = -1e9;
    int hits = 0;
    RenewalClock planetClock { 20903u, 20.0, 20.0, 1.0 };
    RenewalClock eruptionClock { 32273u, 34.0, 30.0, 1.0 };
    RenewalClock shadowClock { 23130u, 8.0, 8.0, 1.0 };
    RenewalClock lightningClock { 16154u, 0.9, 4.6, 1.6 };

    int clampGear (int g) const { return g > 0 ? std::min (g, gearCount) : 1; }
    // Steady speed of a gear, doubled by TURBO, metres a second.
    double speedFor (int gear, bool turbo) const;

    // Textures and start place once; the first time also the first restart, at the start
    // place with heading 0 at the current clock.
    void build();
    // Same place and time, same buoys, froth patches and drops.
    void restart (double px, double pz, double h);
    void settle (int gear, bool turbo);
    void step (double dt);
    double coastAt (double px, double pz) const { return textures.coastAt (px, pz); }
    std::string report (double radius) const;

private:
    void hearing (double dt);
    double wantedYawRate() const;
    double autopilotAvoid() const;
    void spawnSeaObjects();
    void cull();
    double frothUnderNose() const;
    double drawSea();
};
} // namespace tonewell::copperwren
