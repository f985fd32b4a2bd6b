#pragma once

#include "chain/CompGraphFeed.h"
#include "chain/DynamicsCore.h"
#include "chain/StationMix.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tonewell::dsp
{
// The COMP block: five characters on two engines (A: the dynamics core for "Smooth" and
// "Punchy"; B: a per-sample program-dependent gain computer for "Opto", "FET" and
// "Squash"), with sidechain high-pass, engine crossfade, automatic make-up, dry/wet mix,
// the chain's on/off ramp and a fade-in after every reset. One channel per instance.
class Compressor
{
public:
    // The chain's on/off ramp for one block (the COMP station's crossfade).
    using OnRamp = StationMix::Ramp;

    enum Character
    {
        smooth = 0,
        punchy = 1,
        opto = 2,
        fet = 3,
        squash = 4
    };

    // Allocates the block buffers; off the audio thread.
    void prepare (double sampleRate, int maxBlock);

    // Processes n samples of one channel in place. Indices: attack 0 "Slow", 1 "Med",
    // 2 "Fast"; release 0 "Auto", 1 "Fast", 2 "Slow"; character as in Character.
    void process (float* x, int n, const OnRamp& onRamp, int attackIndex, int releaseIndex,
                  double amount, double thresholdDb, double ratio, int character) noexcept;

    // Starts the instance cleanly at an amount (no fade-in when the amount is above 0).
    void presetAmount (double amount) noexcept;

    bool isReady() const noexcept { return ready; }
    double attackMs() const noexcept { return attack; }
    double releaseMs() const noexcept { return release; }
    double thresholdDb() const noexcept { return thresholdCurrent; }
    double ratio() const noexcept { return ratioCurrent; }
    double engineBWeight() const noexcept { return weight; }
    double makeupDb() const noexcept { return makeup; }

    // Gain reduction of the last written block in dB (<= 0), read by the meter.
    float gainReductionDb = 0.0f;
    // The processor's graph feed while the graph is shown, else null.
    CompGraphFeed* graphFeed = nullptr;

private:
    void idleReset() noexcept;
    void tick (int attackIndex, int releaseIndex, int character) noexcept;
    static double curveReduction (double levelDb, double thresholdDb, double ratioValue) noexcept;
    double peakLevelDb() const noexcept;
    double detectorLevelDb() const noexcept;
    void followCurveChange (double thresholdBefore, double ratioBefore) noexcept;
    void runStretch (float* x, int start, int length, int blockLength, const OnRamp& onRamp, double amount) noexcept;
    void runSidechain (int start, int length) noexcept;
    void startEngineB() noexcept;
    void runEngineB (int start, int length) noexcept;
    double colour (double y, double shape) noexcept;
    double shaper (double z, double shape) noexcept;
    void flushEngineB() noexcept;
    void feedGraph (int n) noexcept;

    // Preparation
    double fs = 48000.0;
    int maxBlock = 0;
    int controlTick = 48;
    bool ready = false;

    // Counters and glides
    int sampleCounter = 0;
    std::int64_t samplesSinceReset = 0;
    double thresholdTarget = -24.0;
    double thresholdCurrent = -24.0;
    double thresholdStep = 0.0;
    double ratioTarget = 4.0;
    double ratioCurrent = 4.0;
    double ratioStep = 0.0;
    bool firstTick = true;
    double amountGlide = 0.0;
    double amountStep = 0.0;

    // Engine crossfade
    double weight = 0.0;
    double weightTarget = 0.0;
    double weightStep = 0.0;
    bool weightInitialised = false;
    bool engineBRan = false;
    bool engineBRunning = false;

    // Sidechain high-pass (transposed direct form II)
    double hpB0 = 1.0, hpB1 = 0.0, hpB2 = 0.0, hpA1 = 0.0, hpA2 = 0.0;
    double hpZ1 = 0.0, hpZ2 = 0.0;

    // Engine A
    DynamicsCore engineA;
    DynamicsSettings applied;

    // Current timing and character
    int currentCharacter = smooth;
    double attack = 15.0;
    double release = 80.0;

    // Engine B
    double attackB = 1.0, releaseB = 0.0, secondB = 0.0;
    double relaxCoefficient = 0.0, coefficient10 = 0.0, coefficient100 = 0.0;
    double darkCoefficient = 0.0, colourAmount = 0.0;
    bool rmsDetection = false, feedbackDetection = false, secondStage = false;
    double u = 0.0, hold = 0.0, meanSquare = 0.0, colourEnvelope = 0.0, darkState = 0.0;

    // Colour half-band: 16-tap even phase up, 31 taps down, doubled rings
    std::array<double, 31> halfBand {};
    std::array<double, 16> evenPhase {};
    std::array<double, 32> upRing {};
    std::array<double, 62> downRing {};
    int upPosition = 0;
    int downPosition = 0;

    // Make-up and averages
    double averageReduction = 0.0;
    double makeup = 0.0;
    double makeupRise = 0.0, makeupFall = 0.0;
    double peak = 0.0;
    double peakDecay = 0.0;
    double gateLevel = 0.0;
    double averageCoefficient = 0.0;
    bool makeupSnap = false;
    double autoAverage = 0.0;
    double autoCoefficient = 0.0;

    // After a curve change towards less reduction, until the engines hold no more than the
    // new curve asks (within the tolerance, dB): the average is fed the engines' reduction
    // times the scale, at most the ceiling (the curve's reduction of the recent peak).
    static constexpr double settledTolerance = 0.1;
    bool settling = false;
    double settlingCeiling = 0.0;
    double settlingScale = 1.0;
    double latestReduction = 0.0;

    // After a change of character or timing, for as long as the average remembers (its
    // 400 ms): the new engine may take off less than the old one did, so the average
    // follows the engines' reduction down within 30 ms instead, and the make-up stays at
    // or below the average; up it moves as always.
    int lastAttackIndex = -1;
    int lastReleaseIndex = -1;
    int followDownLeft = 0;
    double followDownCoefficient = 0.0;

    // Fade-in after reset
    double fadeInDelay = 0.0;
    double fadeInLength = 1.0;

    // Block buffers
    std::vector<float> sidechain, dry, signalA, signalB, gainTrace, gainTraceB, mixNoMakeup, compressed;
    // Per-sample values a stretch hands from its recursive loops to its vector passes.
    std::vector<double> passLevels, passGains, passValues;

    bool ran = false;
    bool written = false;
    bool graphActive = false;
};
} // namespace tonewell::dsp
