#pragma once

#include <cstdint>
#include <vector>

namespace tonewell::solvane
{
// One craft instance as the traffic poses it: position in km in the craft frame (the ship's
// height is 0), a 3 x 3 rotation, size and animation terms.
struct CraftInstance
{
    int kind = 0;
    double position[3] {};
    double rotation[9] { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    double scale = 1.0;
    double phase = 0.0;
    double fade = 1.0;
    double jet = 0.0;
    double distance = 0.0; // from the ship, for drawing far to near
};

// Everything one frame of the scene draws from, filled by the world before each draw: the
// world state, its frame lights and the craft light. Units: km, s, rad.
struct SceneFrame
{
    double clock = 0.0;
    double shipX = 0.0, shipZ = 0.0, climb = 0.12;
    double heading = 0.0, yawShake = 0.0, pitch = 0.0, roll = 0.0;
    double speed = 0.064;
    double storm = 0.0;
    float windLo[3] {}, windHi[3] {};
    float flashA[4] {}, flashB[4] {}; // x, y, z, strength
    float glowA = 0.0f, flicker = 0.0f;
    float boltA[32 * 4] {}, boltB[32 * 4] {};
    float station[4] {};
    const std::uint8_t* corridor = nullptr; // 128 x 128
    double corridorCorner[2] {};
    std::int64_t corridorKey = 0;
    float plume[4] {}; // x, top, z, strength
    float plumeDrift[2] {};
    int level = 0;

    // Frame lights: phenomena glory, rays, billows, mammatus, streaks; palette; sun terms;
    // the two visible bolts' centres with strengths, and radii.
    float glory = 0, rays = 0, billows = 0, mammatus = 0, streaks = 0;
    float palette[19][3] {};
    float sunK[4] {};
    float boltCentre[2][4] {};
    float boltRadius[2] {};

    // Craft light.
    double sun[3] { 0.0, 0.2, 1.0 };
    float sunColour[3] {}, skyLight[3] {}, lowLight[3] {};

    double trafficClock = 0.0;
    std::vector<CraftInstance> craft;
};

// Which sub-frame of a converging burst this is: a live frame is (0, false, shown). A sub-frame
// that is not shown (a later one of its burst draws the window over it) draws no glass: the
// glass reads only the resolved history, so the burst's last glass alone makes the picture.
struct SubFrame
{
    int index = 0;
    bool accumulate = false;
    bool shown = true;
};
} // namespace tonewell::solvane
