#pragma once

#include "cabinet/KeyReaders.h"

#include <cstdint>
#include <vector>

namespace cabir::synth
{
// One cone breakup mode of one driver.
struct Mode
{
    double freqHz = 0.0;
    double q = 0.0;
    double residue = 0.0;      // signed strength against the piston motion
    int32_t radialIndex = 0;   // 0..6
    int32_t angularIndex = 0;  // 0..3, 0 is axisymmetric
    double angularPhase = 0.0; // radians, 0..2 pi
    double radialPhase = 0.0;  // radians, 0..pi
    double asymmetry = 0.0;    // offset added to the angular shape
};

// The numbers of one cabinet as one microphone hears it (metres, seconds, hertz; fields
// ending in Ms are milliseconds). Built from merged description keys by cabFromKeys.
struct Cab
{
    std::vector<Xy> driverXy;
    double effectiveRadiusM = 0.105;
    double coneDepthFraction = 0.25;
    double baffleWidthM = 0.6;
    double baffleHeightM = 0.6;
    bool ported = false;
    bool openBack = false;
    double openBackLowpassHz = 150.0;
    double openBackLoss = 0.48;
    bool halfBack = false;
    double halfBackClosedFraction = 0.5;
    double halfBackQ = 1.2;
    bool openBackFullBelowStep = false;
    double backWallM = 0.0;
    double backWallReflection = 0.0;
    double openBackCavityShare = 1.0;
    double boxQ = 1.0;
    double openQ = 1.0;
    double echoGain = 0.0;
    double echoLowHz = 300.0;
    double echoHighHz = 3000.0;
    int32_t echoPaths = 3;
    double fsHz = 50.0;
    double qts = 0.4;
    double vasLitres = 30.0;
    double chamberLitres = 60.0;
    double chamberDrivers = 1.0;
    double chamberCount = 1.0;
    double fbHz = 45.0;
    double portLossQ = 8.0;
    bool portRear = false;
    bool hasHornAtMic = false;
    double coneFixedMassFraction = 0.0;
    double coilCornerHz = 0.0;
    double proximityStrength = 1.0;
    double proximityCornerHz = 0.0;
    double micTopCornerHz = 0.0;
    double baffleDepthM = 0.4;
    bool figure8 = false;
    double portX = 0.0;
    double portY = 0.0;
    double portAreaCm2 = 150.0;
    double portLeakLowpassHz = 700.0;
    double wooferLowpassHz = 5000.0;
    double wooferEnvelopeQ = 0.707;
    double coneDecoupleHz = 1200.0;
    double wooferSecondHz = 0.0;
    double wooferSecondQ = 0.707;

    struct CapTop
    {
        double gain = 0.0;
        double fromHz = 8500.0;
        double toHz = 11000.0;
        double q = 0.707;
    } capTop;

    struct TailTop
    {
        double gain = 0.0;
        double fromHz = 4000.0;
        double decayMs = 12.0;
    } tailTop;

    struct BoxTail
    {
        double gain = 0.0;
        double openGain = 0.0;
        double lowHz = 400.0;
        double highHz = 2000.0;
        double decayMs = 12.0;
    } boxTail;

    double coneDecoupleFloor = 0.0;
    double coneFloorJitterMs = 0.3;
    double coneFloorLowpassHz = 5000.0;
    std::vector<std::vector<Mode>> driverModes;
    std::vector<double> driverGains;
    std::vector<Peak> bodyEq;
    std::vector<Peak> cavityModes;
    std::vector<Peak> panelModes;
    bool horn = false;
    double hornX = 0.0;
    double hornY = 0.0;
    double hornCrossoverHz = 4000.0;
    double hornFilterQ = 0.707;
    double hornLevelDb = 0.0;
    double hornLowpassHz = 17000.0;
    double hornExtraAcousticDepthM = 0.04;
    std::vector<Peak> hornResponseEq;
    double diffractionTotalAmplitudeDb = -24.0;
    double diffractionLowpassHz = 4000.0;
    double micHighpassHz = 35.0;
    double micHighpassQ = 0.707;
    double micLowpassHz = 12000.0;
    double proximityShelfHz = 140.0;
    double proximityGainAt50mmDb = 2.5;
    double proximityMaxDb = 6.0;
    double micExtraLossAt6k45degDb = 4.0;
    double micOffAxisDb = 4.0;
    double micOffAxisHz = 8000.0;
    std::vector<Peak> micPresenceEq;
    double micDistanceM = 0.05;
    double micX = 0.0; // cone radii from the first driver's centre
    double micY = 0.0;
    double micAngleDeg = 0.0;
    double textMicDistanceM = 0.05;
    double textMicRadialOffsetFraction = 0.0;
    double textMicAxisTiltDeg = 0.0;
    double baffleStepDepthDb = 0.5;
    double floorGapM = 0.0;
    double floorReflection = 0.0;
    double roomWidthM = 0.0;
    double roomLengthM = 0.0;
    double roomHeightM = 0.0;
    double roomBackM = 1.0;
    double roomSideM = 0.0;
    double roomAbsorption = 0.3;
    double roomAbsorptionHigh = 0.3;
    double roomTail = 1.0;
    double lengthMs = 200.0;
    double tailFadeMs = 30.0;
    double referenceDelayS = -1.0; // negative: the render finds its own time origin
    double sampleRate = 48000.0;
};

// Fills cab from a merged key map: every key with its default, then the cone breakup
// modes and driver gains from a generator seeded by "seed". The same keys always give
// the same record.
void cabFromKeys (Cab& cab, const Keys& keys);
} // namespace cabir::synth
