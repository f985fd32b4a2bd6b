#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tonewell::copperwren
{
// The capsule's tilted front glass: drops of drizzle and spray that slide up and outward,
// merge and leave faint streaks, and three wipers that clear them on their own panes.
// Glass coordinates: s across (metres, + right), t up the slope from the bottom edge; the
// renderer projects the same geometry, so what a blade clears on the processor is what it
// clears on the screen. Touched by the world's thread only.
class CapsuleGlass
{
public:
    // The glass plane: through (0, yBottom, -zBottom) from the eye, tilted 32 degrees.
    static constexpr double sinTilt = 0.5299192642332049, cosTilt = 0.848048096156426;
    static constexpr double yBottom = -0.275722582544244, zBottom = 0.7;
    static constexpr double tanY = 0.35808127603148565, shear = 0.1;
    // t of the view's top edge; the cabin pixel space of the wiper panes.
    static constexpr double topT = 0.7401985473947732;
    static constexpr double cabinWidth = 1672.0, cabinHeight = 418.0;
    static constexpr int maxDrops = 180, maxTrails = 900;

    struct Drop
    {
        double s, t, radius, radius0, age, life, phase, seed, prevS, prevT;
    };
    struct Trail
    {
        double s0, t0, s1, t1, width, birth;
    };
    // Blade sweep from angle a0 to a1 round the pivot; its pane is the cabin pixels with
    // aL + bL Y < X < aR + bR Y.
    struct Wiper
    {
        double pivotS, pivotT, a0, a1, rIn, rOut, aL, bL, aR, bR;
    };

    static const std::array<Wiper, 3>& wiperTable();
    static double depth (double t) { return zBottom + sinTilt * t; }
    // Half width of the glass at height t (the view's aspect fixed at 4).
    static double halfWidth (double t) { return depth (t) * 4.0 * tanY; }
    static double viewV (double t);
    static double viewU (double s, double t, double aspect);
    static void cabinPixel (double s, double t, double& X, double& Y);
    // Blade fraction 0..1 at time T of a wipe that started at `start`; none outside it.
    static std::optional<double> bladeAt (double start, double out, double pause, double T);

    int wipers = 1; // 0 off, 1 once a minute, 2 intermittent, 3 fast; kept across restarts
    double wipeStart = -1e9, wipePrevStart = -1e9, nextWipe = 60.0;
    double strokeOut = 1.0, strokePause = 0.3, prevStrokeOut = 1.0, prevStrokePause = 0.3;
    double depositStart = 0.0;
    double dropDebt = 0.0;
    uint32_t seed = 3;
    std::vector<Drop> drops;
    std::vector<Trail> trails;

    // Clean glass at time t, blades parked, drops drawn from a new stream.
    void restart (double t, uint32_t dropSeed);
    // One step of dt > 0 ending at world time t.
    void step (double t, double dt, double speed, double boost, double down, double froth);
    // Whether the blades' sweep over (t - dt, t] crossed the glass point (s, gt).
    bool wiped (double s, double gt, double t, double dt) const;
    // The blade fraction now, or -10 while no wipe runs.
    double bladeNow (double t) const;

private:
    double wipeLength() const { return 2.0 * strokeOut + strokePause; }
    void startWipes (double t);
    void addDrops (double t, double dt, double speed, double boost, double down, double froth);
    void moveDrops (double t, double dt, double speed);
    void mergeDrops();
    void removeWiped (double t, double dt);
    double draw();
};
} // namespace tonewell::copperwren
