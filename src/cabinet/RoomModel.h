#pragma once

#include "cabinet/MicModel.h"

#include <complex>
#include <vector>

// The rectangular room a cabinet may stand in: first- and second-order wall reflections
// as image sources and a Sabine reverberant tail. Off unless roomWidthM > 0.
namespace cabir::synth
{
struct BinContext;

// One image source.
struct Image
{
    double x = 0.0, y = 0.0, z = 0.0;
    int facing = 1;     // +1: its cone faces +z
    int wallCount = 0;  // reflections off side walls, ceiling, back and front walls
    int floorCount = 0; // 0 or 1
};

// The room's walls in the cabinet frame.
struct RoomWalls
{
    double left = 0.0, right = 0.0;
    double floor = 0.0, ceiling = 0.0;
    double back = 0.0, front = 0.0;
};

// One image as the capsule sees it; prepared once per render.
struct ImagePath
{
    Arrival arrival;
    double facingCosine = 1.0; // cosine between the image's facing axis and the way to the capsule
    int wallCount = 0;
    int floorCount = 0;
    double delayS = 0.0;
};

// What the render prepares for a room.
struct RoomData
{
    bool on = false;
    RoomWalls walls;
    std::vector<std::vector<ImagePath>> frontImages; // per driver
    std::vector<std::vector<ImagePath>> backImages;  // per driver
    double volume = 0.0, surface = 0.0, t0 = 0.0, t1 = 0.0;
    std::vector<double> noise;
    std::vector<std::complex<double>> tailLow, tailHigh;
    std::vector<Arrival> diffuse; // six far arrivals for the capsule's diffuse-field response
};

RoomWalls roomWallsOf (const Cab& cab, double floorY);

// The single and double reflections of a source (never the direct one, never the floor
// alone: the model already has the floor image).
std::vector<Image> imageSources (double x, double y, double z, int facing, const RoomWalls& walls);

// Bessel function of the first kind, order 1.
double besselJ1 (double x);

// Prepares the room's images, noise and tails; needs the rest of the context first.
void prepareRoom (BinContext& context);

// The images' sum at the capsule for a source of effective ka at frequency f.
std::complex<double> imageSum (const BinContext& context, const std::vector<ImagePath>& images, double ka,
                               const MicBin& bin);

// The reverberant tail's spectrum for one absorption value.
std::vector<std::complex<double>> reverbTail (double absorption, const BinContext& context);

// The capsule's diffuse-field response at the bin.
double diffuseResponse (const BinContext& context, const MicBin& bin);
} // namespace cabir::synth
