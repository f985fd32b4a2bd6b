#pragma once

#include "solvane/world/CraftTraffic.h"
#include "solvane/world/Governor.h"
#include "solvane/world/Route.h"
#include "solvane/world/ShipNow.h"
#include "solvane/world/SolvaneShared.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tonewell::solvane
{
// A decoded cabin picture (RGBA, rows top first), defined by the drawing side.
struct CabinPicture;

// The simulation half of the Solvane world: a ship cruising over a sea of cloud along an
// endless route, with a storm that follows the channel, lightning from hard picking, a
// volcanic plume, stations beside the route, other craft and the cabin's instruments.
// Deterministic: every sine, cosine and exponential goes through the portable maths, every
// random draw through hash01 or a fixed xorshift, so one start evolves alike everywhere.
// The scene reads these members to draw. GL thread only (the shared block carries what the
// message thread exchanges). Units: km, km/s, radians, seconds; x east, z north, y up.
class SolvaneView
{
public:
    // Where the world reads its art. The shipped source fills the first three slots.
    struct Options
    {
        std::function<bool (const std::string& name, int light, CabinPicture& out)> picture;
        std::function<std::vector<std::uint8_t> (const std::string& name)> bytes;
        std::function<std::string (const std::string& name)> text;
        std::function<void()> spareA;
        std::function<void()> spareB;
    };

    struct Flash
    {
        double x = 0.0, y = 0.0, z = 0.0, strength = 0.0, glow = 0.0; // glow: flicker for the storm's stroke
    };
    struct Drum
    {
        double position = 0.0;   // cells
        double velocity = 0.0;
        std::int32_t target = 0;
    };
    struct Plume
    {
        double x = 0.0, top = 0.0, z = 0.0, strength = 0.0, age = -1.0;
        std::int32_t index = -1;
        double driftX = 0.0, driftZ = 0.0;
    };
    struct Segment
    {
        float start[2];   // x, z
        float delta[2];
        float inverseLengthSquared;
    };
    struct Station
    {
        double x = 0.0, y = 0.0, z = 0.0, alpha = 0.0;
    };
    using Bolt = std::array<std::array<float, 4>, 32>;   // x, y, z, brightness of the segment ending here
    using Point3 = std::array<double, 3>;

    static constexpr double cruise = 0.034;
    static constexpr int corridorCells = 128;
    static constexpr double corridorCell = 0.32;
    static constexpr int phenomenonCount = 7;

    // The constructed start: clock 0 at the route's origin, calm, the corridor map, the first
    // station and the traffic seeded with a step of 0.
    SolvaneView();
    SolvaneView (const SolvaneView&) = delete;
    SolvaneView& operator= (const SolvaneView&) = delete;

    // One frame: inputs from the shared block, motion (dt > 0), readings published back.
    // gpuMs: the GPU timer's last frame time (negative: none), for the governor.
    void step (double dt, SolvaneShared& shared, double gpuMs = -1.0);
    // Storm, climb and speed at the gear's rest at once, nothing stepped.
    void settle (SolvaneShared& shared);
    void applyInputs (SolvaneShared& shared);

    // The route's cache grows on demand, also from const callers (the path predictor).
    RoutePoint routeAt (double d) const { return route.at (d); }
    double routeTurn (double t, double x, double z, double heading, double d) const
    {
        return route.turn (t, x, z, heading, d);
    }
    void buildCorridor();
    void placeStation();
    void makeBolt (Bolt& out, std::uint32_t seed, const Point3& start, const Point3& end);
    std::vector<Point3> subdivide (std::uint32_t& state, const Point3& a, const Point3& b, int passes, double roughness);

    ShipNow shipNow() const;
    std::vector<double> predictPath() const;
    // Lightning light on the cabin, 0..1.
    double cabinFlash() const;
    // Kinds 2..8 are the needles; the angle in degrees as the cabin draws it. 1: the wheel.
    double layerTurn (int kind) const;

    // Quality level: the view's own setter, bound into the governor.
    std::function<void (int)> onLevel;
    std::int32_t level = 0;
    std::function<void (int)> setLevel;

    // Ship and route.
    double clock = 0.0;
    double shipX = 0.0, shipZ = 0.0;
    double heading = 0.55;
    double turnRate = 0.0;
    double roll = 0.0;
    double pitch = 0.0;
    double yawShake = 0.0;
    std::int32_t stormTarget = 0;
    double stormEaseA = 0.0, stormEase = 0.0;
    double speed = cruise;
    double steer = 0.0;
    double climbA = 0.0, climb = 0.0;
    double climbRate = 0.0;
    double targetTurn = 0.0;
    double routeD = 0.0;
    double autopilotTurn = 0.0;
    std::array<double, 3> windLo {}, windHi {};
    bool parked = false;

    // Lightning.
    Flash flashA;   // a guitar HIT's strike
    Flash flashB;   // the storm's own stroke (glow holds its flicker)
    Bolt boltA {}, boltB {};
    double boltAgeA = 9.0, boltAgeB = 9.0;
    bool newBoltA = false;
    std::int32_t flashCount = 0;
    std::int32_t strokeCount = 0;
    double strokeCountdown = 2.0;
    std::uint32_t strokeState = 2119829063u;
    float inputPeak = 0.0f;
    double hitEnvelope = 0.0;
    double hitClock = 0.0;
    double lastHit = -10.0;

    // Scenery.
    Station station;
    std::map<std::int32_t, Point3> stations;
    std::vector<std::uint8_t> corridor = std::vector<std::uint8_t> (corridorCells * corridorCells, 0);
    std::vector<double> corridorGrid = std::vector<double> (corridorCells * corridorCells, 0.0);
    double corridorCorner[2] {};
    std::int64_t corridorKey = -1;
    std::array<Segment, 15> segments {};
    double segmentFade[2] {};
    Plume plume;

    // Cockpit instruments.
    double wheelAngle = 0.0;
    bool wheelHeld = false;
    double steerHeld = 0.0;
    double autopilotSteer = 0.0;
    double bankShown = 0.0;
    double glowShown = 0.0;
    double hitLamp = 0.0;
    std::int32_t hitLampCount = 0;
    double steerInput = 0.0;
    bool tunerHanded = false;
    double tunerCents = 0.0;
    bool tunerValid = false;
    std::int32_t tunerNote = -1;
    Drum letterDrum, sharpDrum;
    std::int32_t shownNote = -1;

    // What the frame lights read: per-level weights (eased toward the level's switches),
    // strengths (stay 1), the flash gain, and the strike count with its transition.
    std::array<float, phenomenonCount> phenomenonWeights { 1, 1, 1, 1, 1, 1, 1 };
    std::array<float, phenomenonCount> phenomenonStrengths { 1, 1, 1, 1, 1, 1, 1 };
    float flashGain = 1.0f;
    std::int32_t strikeSeen = 0;
    double transition = 0.0;
    // Snaps the weights to the current level's switches (a render after a settle).
    void snapPhenomena();

    CraftTraffic traffic;
    Governor governor;

    mutable Route route;
    // The sun: elevation 13 degrees, azimuth 0.899 rad.
    std::array<double, 3> sun {};
    bool cockpitInstruments = true;
    bool showTraffic = true;
    // Scene switches, fixed when the world is made: SOLVANE_SEALOD "fine" (the sea's detail
    // follows the pixel alone) and SOLVANE_CRAFT_INTERLEAVED "1" (one interleaved craft buffer).
    bool seaLodFine = false;
    bool craftInterleaved = false;

private:
    void detectHit (double dt);
    void strike();
    void stormStrokes (double dt);
    void stepPlume();
    void instruments (double dt);
    void turnDrums (double dt);
    void publish (SolvaneShared& shared) const;
    void easePhenomena (double dt);
};
} // namespace tonewell::solvane
