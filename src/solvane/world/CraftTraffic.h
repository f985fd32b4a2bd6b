#pragma once

#include "solvane/world/CraftDescription.h"
#include "solvane/world/ShipNow.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tonewell::solvane
{
// How each craft kind comes and goes (km, s, km/s).
struct CraftKindParams
{
    double gapMin, gapMax;            // respawn gap
    double firstAppearance;
    double cruiseSpeed;
    double lateralMin, lateralMax;
    double largeChance, largeFactor;
    double heightMin, heightMax;      // relative to the ship
    bool seaBorne;
    double heightOverSea;
    double meetMin, meetMax;          // planned meeting time after the spawn
    double leastStartDistance;
    bool flock;
    double flockMin, flockMax;
    double modeChance[3];             // passing alongside, crossing ahead, crossing just before
    double length;                    // km
};

extern const std::array<CraftKindParams, craftKindCount> craftKindParams;

// A hard shape placed in the world: points in km, radius in metres.
struct WorldShape
{
    double a[3] {};
    double b[3] {};
    bool capsule = false;
    double radius = 0.0;
};

// A member's place at one time: position (km), a rotation whose columns take local metres to
// world axes (row-major 3 x 3; apply as rotation x local x scale x 0.001), scale, phase, jet.
struct MemberPose
{
    double position[3] {};
    double rotation[9] {};
    double scale = 1.0;
    double phase = 0.0;
    double jet = 0.0;
};

// One sample of the ship's near future, as avoidance uses it.
struct ShipSample
{
    double x, y, z, sinH, cosH;
};

// The other craft in the sky: at most one live craft (or flock) per kind, each planned to
// pass the ship at a chosen moment, moved straight, kept off the hull and faded out once
// passed. Deterministic: every random draw is hash01 of a seed made from the kind and its
// spawn counter. Runs on the thread that steps the world.
class CraftTraffic
{
public:
    struct Member
    {
        double offset[3] {};           // km from the craft's course
        double scale = 1.0;
        double phase = 0.0;
        double yawOffset = 0.0;
        double displacement[3] {};     // where avoidance has moved it, km
        double escapeVelocity[3] {};   // km/s
        double escapeDirection[3] {};  // x, spare, z
        double verticalSense = 1.0;
        double clearTimer = 0.0;
        bool avoiding = false;
        double remembered[4] {};       // escape direction x, spare, z and sense
        double rememberedEnd = 0.0;
        bool hasRemembered = false;
        double jet = 0.0;
        double jetImpulse = 0.0;
        double tilt[2] {};
        double yaw = 0.0;
        double yawRate = 0.0;
        double bankTerm = 0.0;
        double pitchTerm = 0.0;
        double closestClearance = 1e9; // m
        double urgency = 0.0;
    };

    struct Craft
    {
        std::uint32_t kind = 0;
        double spawnTime = 0.0;
        double meetTime = 0.0;
        double start[3] {};
        double heading = 0.0;
        double speed = 0.0;
        std::vector<Member> members;
        double fade = 0.0;
        bool leaving = false;
        bool live = false;
    };

    std::array<CraftSlot, craftKindCount> slots;
    std::array<Craft, craftKindCount> crafts;
    std::array<double, craftKindCount> nextSpawn {};
    std::array<std::int32_t, craftKindCount> spawned {};
    double clock = 0.0;
    ShipNow ship;

    CraftTraffic();

    // One frame. dt 0 tries spawns and the leave rule but moves nothing.
    void step (const ShipNow& now, double dt);
    // Takes a description into a kind's slot, replacing what it held; out-of-range kinds are ignored.
    void adopt (unsigned kind, CraftDescription&& description);
    // Keeps one member of a live craft off the ship's hull (dt > 0).
    void avoid (Craft& craft, std::size_t memberIndex, double dt, const std::vector<ShipSample>& shipPath);

private:
    void trySpawn (int kind, const std::vector<double>& path);
    void stepLive (int kind, double dt, std::vector<ShipSample>& shipPath);
    void makeShipPath (std::vector<ShipSample>& path) const;

    double follow = 0.0;
    double fadeStep = 0.0;
};

std::vector<CraftTraffic::Member> craftMembers (const CraftKindParams& kind, double seed, double heading);
MemberPose memberPose (const CraftTraffic::Craft& craft, const CraftTraffic::Member& member, double t);
std::vector<WorldShape> memberShapes (const std::array<CraftSlot, craftKindCount>& slots, unsigned kind,
                                      const MemberPose& pose, double t);
} // namespace tonewell::solvane
