#pragma once

#include "chain/OversamplingFir.h"

#include <array>

namespace tonewell::dsp
{
// The DRIVE block of one channel: an op-amp overdrive with a diode pair in its feedback
// loop, solved per sample at 2x..8x the base rate, followed by fixed filters, a tone
// control and a level that compensates the gain. Its round-trip latency is that of the
// oversampling filters (about 63 base samples), which the chain matches on its dry path.
class Drive
{
public:
    static constexpr int chunkSize = 64;
    static constexpr int maxFactor = 8;

    // Fixed circuit data.
    static constexpr double inputScale = 0.5; // volts per full-scale unit
    static constexpr double r1 = 4700.0;
    static constexpr double feedbackCapacitance = 51e-12;
    static constexpr double saturationCurrent = 2.52e-9;
    static constexpr double thermalVoltage = 0.0452892; // n x Vt
    static constexpr float softLimit = 0.7498942f;      // -2.5 dBFS
    static constexpr float softKnee = 0.087881625f;
    static constexpr float outputCeiling = 0.8912509f;  // -1 dBFS

    // Picks the oversampling factor for the rate and designs its filters (allocates);
    // histories cleared, knobs jump to their targets on the next block.
    void prepare (double sampleRate);

    // The knobs: gain and tone 0..10, volume in dB (-12..12). Non-finite values are ignored.
    void setTargets (float gain, float tone, float volumeDb) noexcept;

    // Processes one channel in place, in chunks of 64 samples. Does nothing unless ready.
    void process (float* x, int n) noexcept;

    // Back to the start state: histories, filter states and the diode voltage zeroed;
    // the knobs jump to their targets on the next block.
    void clear() noexcept;

    // Derives every coefficient from the current knob values.
    void designCircuit() noexcept;

    // Voltage across the feedback network (resistance in parallel with the diode pair) for
    // a current, from a previous voltage: one bracketed Newton step. (The chain solves whole
    // chunks to the root with DiodePairSolver.)
    double solveClipper (double current, double resistance, double previous) const noexcept;

    // Output level in dB for a gain knob position 0..1 (Catmull-Rom through the table).
    static double levelCurve (double gainFraction) noexcept;

    bool isReady() const noexcept { return ready; }
    int oversamplingFactor() const noexcept { return factor; }
    double feedbackResistance() const noexcept { return r2End; }
    double feedbackCornerHz() const noexcept { return feedbackCorner; }
    bool toneActive() const noexcept { return toneStage; }
    float currentGain() const noexcept { return gain; }

    // Samples the final -1 dBFS clip had to catch.
    int clipCount = 0;

private:
    struct ClipperBounds
    {
        double lower, upper;
    };

    static ClipperBounds clipperBounds (double current, double resistance) noexcept;
    static double newtonStep (double current, double resistance, double v) noexcept;
    static double solveBounded (double current, double resistance, double previous, const ClipperBounds& bounds) noexcept;
    static double onePole (double hz, double rate) noexcept;
    void processChunk (float* x, int n) noexcept;
    double oversampledSample (double a, double diode) noexcept;
    void flushStates() noexcept;

    double sampleRate = 48000.0;
    int factor = 8;
    OversamplingFir fir;
    bool ready = false;
    bool initialised = false;

    float gain = 5.0f, gainTarget = 5.0f;
    float tone = 5.0f, toneTarget = 5.0f;
    float volumeTarget = 0.0f;
    double volume = 0.0;
    float glideStep = 0.0f;
    double volumeCoefficient = 0.0;

    double r2Start = 0.0, r2End = 0.0;
    double levelStart = 1.0, levelEnd = 1.0;

    // Coefficients
    double c720 = 0.0, cFeedback = 0.0, feedbackCorner = 0.0;
    double c600 = 0.0, c1500 = 0.0, shelfGain = 0.0, c8500 = 0.0, c12 = 0.0;
    double cTone = 0.0, toneGain = 1.0;
    bool toneStage = false;

    // Histories: two at the base rate, five oversampled.
    double s1 = 0.0, s2 = 0.0;
    double s3 = 0.0, s4 = 0.0, s5 = 0.0, s6 = 0.0, s7 = 0.0;
    double diodeVoltage = 0.0;

    std::array<float, chunkSize> streamA {}, streamB {};
    std::array<float, chunkSize * maxFactor> upA {}, upB {}, upOut {};
    std::array<double, chunkSize * maxFactor> diodeVoltages {};
};
} // namespace tonewell::dsp
