#pragma once

#include "cabinet/Biquad.h"
#include "cabinet/Cab.h"
#include "cabinet/MicModel.h"
#include "cabinet/RoomModel.h"

#include <array>
#include <complex>
#include <memory>
#include <vector>

// The physical cabinet model: for one frequency bin, the complex pressure one capsule
// picks up from the cones with their breakup, the box, the port, an open back with its
// wall, the horn, the baffle edges, the floor and the decaying tails. Everything that
// does not depend on frequency is prepared once per render in the bin context.
namespace cabir::synth
{
// One point source of a cone.
struct ConePoint
{
    double x = 0.0, y = 0.0, z = 0.0;
    double weight = 0.0;
    double rho = 0.0;   // radius as a fraction of the cone radius
    double theta = 0.0; // radians
};

// One source (or floor image of one) as the capsule hears it, without the frequency.
struct Path
{
    Arrival arrival;
    double scale = 0.0;  // static factor, such as floor factor / distance
    double delayS = 0.0; // arrival time against the reference delay
};

struct DriverContext
{
    double cx = 0.0, cy = 0.0;
    std::vector<ConePoint> points;
    std::vector<double> ringRho;    // rho of each point's ring (points are ring-major)
    std::vector<double> jitterS;    // per point, only when the cone keeps a let-go floor
    std::vector<double> shapes;     // per mode, per point
    std::vector<Path> pointPaths;   // per point, per floor image
    std::vector<Path> capPaths;     // dust cap, per floor image
    std::vector<Path> backPaths;    // wave leaving an open back, per floor image
    std::vector<double> backShadow; // shadow factor of each back path
    std::vector<Path> wallPaths;    // the back wave's image in the wall behind the box
    std::vector<double> wallShadow;
};

struct BinContext
{
    const Cab* cab = nullptr;
    size_t n = 0;
    std::vector<DriverContext> drivers;
    MicPose mic;
    MicPose textMic;
    double tRef = 0.0;
    std::shared_ptr<const std::vector<std::complex<double>>> coil; // shared with other renders
    std::vector<Biquad> body, presence, horn;
    double floorY = 0.0;
    int imageCount = 1;
    double aEq = 0.0;
    double fStep = 0.0;
    double baffleStepDepthDb = 0.0;
    double rRef = 0.0;
    double coneSum = 0.0;
    double textConeSum = 0.0;
    double delta = 0.0;
    Arrival hornToTextMic;
    double hornToTextMicLength = 0.0;
    std::array<Xy, 4> edges {};
    std::vector<Path> edgePaths;
    std::vector<Path> portPaths;
    std::vector<Path> hornPaths;
    std::shared_ptr<const std::vector<std::complex<double>>> topTail, boxTail; // shared; null when that tail is off
    double boxTailGain = 0.0;
    RoomData room;
    std::vector<std::complex<double>> spectrum;
};

// The 112 points of one cone centred at (cx, cy): 7 rings of 16, odd rings turned by half
// a segment, the apex at depth coneDepthFraction * R; the weights sum to 1.
std::vector<ConePoint> conePoints (const Cab& cab, double cx, double cy);

// The capsule's pose from the record's microphone place, and the pose the text gave.
MicPose micPoseOf (const Cab& cab);
MicPose textMicPoseOf (const Cab& cab);

// The minimum-phase spectrum (n values) of half a first-order slope above coilCornerHz.
std::vector<std::complex<double>> coilSpectrum (const Cab& cab, size_t n);

// Prepares everything the bins read; n is the transform length.
BinContext prepareContext (const Cab& cab, size_t n);

class ConePhases;

// Working storage of one thread's bins, kept between bins so that a bin allocates
// nothing once the first has sized it.
struct BinScratch
{
    std::vector<double> modeResponse; // one driver's modes: the real parts, then the imaginary
    std::vector<double> coupling;     // per point of one driver
    std::vector<std::complex<double>> modeSums; // per point of one driver
    std::vector<std::complex<double>> heard;    // per path of one driver's points
    std::vector<double> loss;                   // per path of one driver's points
};

// The capsule's pressure at bin k (1..n/2), also written into the context's spectrum.
std::complex<double> evaluateBin (BinContext& context, size_t k);

// The same with the cone phasors already moved to bin k (the render walks bins upwards).
std::complex<double> evaluateBin (BinContext& context, const ConePhases& phases, size_t k);

// The same with the calling thread's scratch storage.
std::complex<double> evaluateBin (BinContext& context, const ConePhases& phases, BinScratch& scratch, size_t k);
} // namespace cabir::synth
