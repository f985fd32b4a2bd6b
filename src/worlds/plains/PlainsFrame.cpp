/*
 * Gathers what one frame of the plains needs from the world's state: camera, matrices, light,
 * texture offsets and the placing of terrain levels, rocks and relics. Large coordinates are split
 * in double into a whole-metre cell and a small remainder before they become floats. The grids are
 * shifted along the heading, so more of them lies in view than behind.
 */
#include "worlds/plains/PlainsFrame.h"

#include "worlds/plains/PlainsWorld.h"

#include "worlds/CellCamera.h"

#include <algorithm>
#include <cmath>

namespace tonewell::brasslark
{
namespace
{
PlainsFrame::Vec2 fract2 (double x, double z, double wavelength, double offX, double offZ)
{
    // Floor makes the fraction positive on both sides of zero: x = -100 at a wavelength of 7000
    // gives about 0.986. The result runs from the offset to the offset plus 1.
    return { (float) (x / wavelength - std::floor (x / wavelength) + offX), (float) (z / wavelength - std::floor (z / wavelength) + offZ) };
}
} // namespace

PlainsFrame PlainsFrame::of (const PlainsWorld& w, int width, int height)
{
    PlainsFrame f;
    f.camX = w.x;
    f.camZ = w.z;
    f.cellX = std::floor (w.x);
    f.cellZ = std::floor (w.z);
    f.camCell = { (float) f.cellX, (float) f.cellZ };
    f.camFrac = { (float) (w.x - f.cellX), (float) (w.z - f.cellZ) };
    f.camRel = { f.camFrac[0], (float) w.eye, f.camFrac[1] };

    const double sy = std::sin (w.heading), cy = std::cos (w.heading);
    const worlds::CellCamera camera (w.heading, w.pitch);
    f.groundForwardX = sy;
    f.groundForwardZ = -cy;
    f.forward = worlds::CellCamera::toFloat (camera.forward());
    f.right = worlds::CellCamera::toFloat (camera.right());
    f.up = worlds::CellCamera::toFloat (camera.up());

    // The eye is given relative to the camera's cell, so viewProjection expects cell-relative
    // positions, not world ones.
    const auto view = camera.view ({ w.x - f.cellX, w.eye, w.z - f.cellZ });

    f.aspect = (float) width / (float) std::max (height, 1);
    const double fy = 1.0 / tanHalfFov, fx = fy / f.aspect;
    worlds::CellCamera::Mat proj {};
    proj[0] = fx;
    proj[5] = fy;
    // The entry multiplies view z, and dividing by w = -z turns it into a constant: the horizon
    // lands at +horizonShift in clip space at any depth.
    proj[9] = -horizonShift; // the lens shift: the horizon sits above the centre
    proj[10] = (farPlane + nearPlane) / (nearPlane - farPlane);
    proj[11] = -1.0;
    proj[14] = 2.0 * farPlane * nearPlane / (nearPlane - farPlane);
    f.projection = worlds::CellCamera::toFloat (proj);
    f.viewProjection = worlds::CellCamera::toFloat (worlds::CellCamera::multiply (proj, view));

    const float e = w.glow, P = w.pulse, L = w.loudFast;
    f.sun = { 0.5202f, 0.1908f, -0.8325f };
    f.horizon = { 0.87f - 0.11f * e, 0.64f - 0.06f * e, 0.44f - 0.04f * e };
    f.zenith = { 0.50f + 0.12f * e, 0.33f + 0.14f * e, 0.27f + 0.07f * e };
    const float k = 1.0f + 0.6f * P + 0.15f * L;
    f.sunGlow = { k * (0.55f - 0.19f * e), k * (0.40f - 0.12f * e), k * (0.22f - 0.05f * e) };
    // Haze thickens fivefold with the glow, from 1/6500 at 0 to 1/1300 at 1.
    f.hazeK = (1.0f + 4.0f * e) / 6500.0f;
    f.storm = e;
    f.sunIntensity = 1.4f - e;
    // The beacon shows the pulse, but sustained loudness keeps it at no less than 0.3 of its
    // level.
    const float B = std::max (0.3f * L, P);
    f.beacon = { B * 1.5f, B * 0.65f, B * 0.2f };
    f.lit = w.lit ? 1.0f : 0.0f;

    f.texOff0 = fract2 (f.cellX, f.cellZ, 7000.0, 0.0, 0.0);
    f.texOff1 = fract2 (f.cellX, f.cellZ, 1250.0, 0.37, 0.61);
    f.texOff2 = fract2 (f.cellX, f.cellZ, 190.0, 0.71, 0.13);
    f.detOff0 = fract2 (f.cellX, f.cellZ, 1.75, 0.0, 0.0);
    f.detOff1 = fract2 (f.cellX, f.cellZ, 0.35, 0.0, 0.0);

    // Each 128-cell level reaches 25.6 cells further ahead than behind and snaps to the
    // coarser lattice, so the next level's hole falls on whole cells of its own.
    for (int i = 0; i < levelCount; ++i)
    {
        auto& level = f.levels[(size_t) i];
        level.cellSize = std::ldexp (1.0, i);
        const double c = level.cellSize;
        // At heading 0 and x = 101, level 0 snaps to 100 and starts at 36, covering 36 to 164.
        // Snapping moves the grid by two of its cells at a time, so its vertices stay on fixed
        // ground points while the vehicle drives.
        level.originX = std::floor ((0.4 * sy * 64.0 * c + w.x) / (2.0 * c)) * 2.0 * c - 64.0 * c;
        level.originZ = std::floor ((-0.4 * cy * 64.0 * c + w.z) / (2.0 * c)) * 2.0 * c - 64.0 * c;
    }

    for (auto& field : f.rocks)
    {
        // The base is the window's first cell: the point ahead is turned into a cell, then half a
        // window is taken off to centre it there.
        field.baseX = (int) std::floor ((w.x + field.ahead * sy) / field.cell) - rockWindow / 2;
        field.baseZ = (int) std::floor ((w.z - field.ahead * cy) / field.cell) - rockWindow / 2;
    }

    f.relicFirstX = (int) std::floor ((w.x + 638.4 * sy) / PlainsWorld::relicCell) - 2;
    f.relicFirstZ = (int) std::floor ((w.z - 638.4 * cy) / PlainsWorld::relicCell) - 2;
    return f;
}

std::array<int, 2> PlainsFrame::holeOf (const Level& level, const Level& finer)
{
    // Both origins lie on this level's lattice, so rounding only removes floating-point error. In
    // the example above level 1 starts at -28, and (36 + 28) / 2 puts the hole at cell 32. The
    // finer level covers 64 of the 128 cells, so a start of 0 to 64 keeps the hole inside.
    const auto cells = [&] (double d) { return std::clamp ((int) std::lround (d / level.cellSize), 0, 64); };
    return { cells (finer.originX - level.originX), cells (finer.originZ - level.originZ) };
}
} // namespace tonewell::brasslark
