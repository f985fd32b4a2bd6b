#pragma once

#include "worlds/TerrainLayers.h"
#include "worlds/ice/Structure.h"

#include <vector>

namespace tonewell::tinfinch
{
// The ice moon's ground: the shared terrain layers read at four scales, two families of
// ridged bands (lineae), patches of tilted blocks (chaos) and steel structures on a
// hashed 70 m grid. The shaders evaluate the same functions relative to the camera cell;
// this is the processor's copy in absolute coordinates and doubles (without the
// curvature the shaders add). Everything repeats every 665000 m except the lineae.
class IceTerrain
{
public:
    static constexpr double chaosCell = 14.0;       // CHB
    static constexpr int chaosCells = 47500;        // CHM
    static constexpr double structureCell = 70.0;   // SC
    static constexpr int structureCells = 9500;     // SM

    bool generated = false;
    worlds::TerrainLayers layers;

    void generate();

    // Ground height at (x, z); dist (from the viewer) picks the detail that counts.
    // 0 before generation.
    float heightAt (double x, double z, float dist) const;
    // Sum of both lineae families at (x, z), given layer 1's blue there.
    double lineae (double x, double z, double warpSample) const;
    double lineaeAt (double x, double z) const;
    // smoothstep (0.66, 0.74) of layer 1's alpha at (x, z); 0 before generation.
    double chaosMaskAt (double x, double z) const;

    // What the terrain shaders need of a camera at (x, z): every offset that would lose
    // precision in float at 665 km is reduced here in doubles, so a shader only adds
    // small camera-relative distances to these.
    struct Uniforms
    {
        float camCell[2], camFrac[2];
        float texOff[4][2];
        float linOff[4];  // sA mod 1100, tA mod 1600, sB mod 1700, tB mod 2300
        float linBase[2]; // floor (sA / 1100), floor (sB / 1700)
        float chaosOff[2], chaosBase[2];
        float structOff[2], structBase[2];
    };
    static Uniforms uniformsFor (double cameraX, double cameraZ);

    // Whether cell (i, j) holds a structure; fills out with it (foot in metres).
    static bool structCell (int i, int j, Structure& out);
    // The structures of the cells within r of (x, z), rows of increasing z; after
    // generation none whose foot lies in chaos (mask above 0.02).
    void structuresNear (int r, double x, double z, std::vector<Structure>& out) const;

private:
    worlds::TerrainLayers::Texel layer (int index, double x, double z) const;
    double chaos (double x, double z, double mask, double rubble) const;
    static double footDrift (double x, double z);
};
} // namespace tonewell::tinfinch
