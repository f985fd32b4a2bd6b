/*
 * Splits the camera position into a whole-metre cell and a small remainder in double precision,
 * then builds the matrices, texture phases, ring origins and structure window for one picture. The
 * view matrix expects positions relative to that cell, while ring origins stay absolute. Nothing
 * is kept between pictures.
 */
#include "worlds/ice/IceFrame.h"

#include "worlds/ice/IceWorld.h"

#include "worlds/CellCamera.h"

#include <algorithm>
#include <cmath>

namespace tonewell::tinfinch
{
namespace
{
IceFrame::Vec2 fractOf (double x, double z, double wavelength)
{
    // floor keeps the phase in 0..1 for negative positions too: -1 at wavelength 3.1 gives 0.677.
    return { (float) (x / wavelength - std::floor (x / wavelength)), (float) (z / wavelength - std::floor (z / wavelength)) };
}
} // namespace

IceFrame IceFrame::of (const IceWorld& w, int width, int height)
{
    IceFrame f;
    f.camX = w.x;
    f.camZ = w.z;
    // At 600000 m a float moves in steps of 0.0625 m, so the eye is narrowed only after its cell
    // is taken off.
    f.cellX = std::floor (w.x);
    f.cellZ = std::floor (w.z);
    f.camRel = { (float) (w.x - f.cellX), (float) w.eye, (float) (w.z - f.cellZ) };

    const double sh = std::sin (w.heading), ch = std::cos (w.heading);
    const worlds::CellCamera camera (w.heading, w.pitch);
    f.forward = worlds::CellCamera::toFloat (camera.forward());
    f.right = worlds::CellCamera::toFloat (camera.right());
    f.up = worlds::CellCamera::toFloat (camera.up());

    const auto view = camera.view ({ w.x - f.cellX, w.eye, w.z - f.cellZ });

    // Near 0.5 m, far 40 km; the lens shift puts the view direction 0.2 above the centre,
    // so the horizon sits high and more ground shows.
    f.aspect = (float) width / (float) std::max (height, 1);
    worlds::CellCamera::Mat proj {};
    proj[0] = 1.0 / (f.aspect * tanHalfFov);
    // This is 1 / tanHalfFov written out, so the two must change together or the picture is
    // stretched.
    proj[5] = 4.3314757;
    proj[9] = -horizonShift;
    proj[10] = -1.000025;
    proj[11] = -1.0;
    proj[14] = -1.0000125;
    f.projection = worlds::CellCamera::toFloat (proj);
    f.viewProjection = worlds::CellCamera::toFloat (worlds::CellCamera::multiply (proj, view));

    f.terrain = IceTerrain::uniformsFor (w.x, w.z);
    f.detOff0 = fractOf (f.cellX, f.cellZ, 3.1);
    f.detOff1 = fractOf (f.cellX, f.cellZ, 0.45);
    f.detOff2 = fractOf (f.cellX, f.cellZ, 0.13);
    f.grainOff = fractOf (f.cellX * 0.9, f.cellZ * 0.9, 1.0);
    f.frostOff = fractOf (f.cellX * 0.35, f.cellZ * 0.35, 1.0);

    f.sky = IceSky::of (w.clock, w.snow, w.pulse, w.fast, w.speed, w.odometer);
    f.lampLevel = std::max (0.3f * w.fast, w.pulse);
    f.lamp = { 1.6f * f.lampLevel, 0.42f * f.lampLevel, 0.14f * f.lampLevel };
    f.lit = w.lit ? 1.0f : 0.0f;
    f.flakes = IceSky::flakesFor (w.snow);

    // Each ring is centred a little ahead and snapped to twice its cell, so its vertices lie
    // on the next coarser ring's lattice.
    for (int k = 0; k < ringCount; ++k)
    {
        auto& ring = f.rings[(size_t) k];
        ring.cellSize = std::ldexp (1.0, k);
        const double s = ring.cellSize;
        // The centre lies 25.6 cells ahead before snapping. With x = 101 and heading 0, ring 0
        // starts at 100 - 64 = 36 and ring 1 at 100 - 128 = -28.
        ring.originX = std::floor ((w.x + 0.4 * sh * 64.0 * s) / (2.0 * s)) * 2.0 * s - 64.0 * s;
        ring.originZ = std::floor ((w.z - 0.4 * ch * 64.0 * s) / (2.0 * s)) * 2.0 * s - 64.0 * s;
    }

    const double cell = IceTerrain::structureCell;
    // floor before the cast takes positions below zero to the lower cell. Subtracting half the
    // window puts the cell aimed at 24 cells in.
    f.structBaseX = (int) std::floor ((w.x + structureAhead * sh) / cell) - structureWindow / 2;
    f.structBaseZ = (int) std::floor ((w.z - structureAhead * ch) / cell) - structureWindow / 2;
    return f;
}

std::array<int, 2> IceFrame::holeOf (const Ring& ring, const Ring& finer)
{
    // For a finer origin of 36, a coarse origin of -28 and a coarse cell of 2, this gives 64 / 2 =
    // 32.
    const auto cells = [&] (double d) { return std::clamp ((int) std::lround (d / ring.cellSize), 0, 64); };
    return { cells (finer.originX - ring.originX), cells (finer.originZ - ring.originZ) };
}
} // namespace tonewell::tinfinch
