#pragma once

#include <complex>
#include <cstdint>
#include <vector>

namespace tonewell
{
class TunerRing;
}

namespace tonewell::tuner
{
// One strobe band: a complex oscillator at a harmonic of the target note, a four-stage
// low-pass of the heterodyned input, and the phase it follows from block to block.
struct StrobeBand
{
    uint8_t enabled = 0; // the harmonic lies below 0.45 x rate
    double phase = 0.0;  // oscillator phase in cycles, 0 <= phase < 1
    double increment = 0.0;
    std::complex<double> rotator { 1.0, 0.0 }; // e^(-2 pi i phase)
    std::complex<double> step { 1.0, 0.0 };    // e^(-2 pi i increment)
    std::complex<double> stages[4];
    std::complex<double> previous;
    double magnitude = 0.0;
    uint32_t lockCount = 0;
    uint8_t locked = 0;
    double phaseTotal = 0.0;   // accumulated phase change in cycles of the fundamental
    double displayPhase = 0.0; // published, cycles in 0..1 (scaled to an A of 440 Hz)
    double drift = 0.0;        // published, frequency offset scaled to an A of 440 Hz
    float strength = 0.0f;     // published, 0..1
};

// The strobe tuner: the input is multiplied by oscillators at the 1st, 2nd and 4th
// harmonics of the needle's nearest note, low-pass filtered, and the phase of each
// result is followed; each band's speed (`drift`) shows how far the string is from the
// note. Message thread only, once per tick in strobe mode.
class HumOscillators
{
public:
    HumOscillators();

    // For a (new) processor sample rate; asks for a reset before the next measurement.
    void setup (double sampleRate);

    // One tick: retune to the needle's note if needed, take the new ring samples and run
    // the bands over them.
    void measure (const TunerRing& ring, double frequencyHz, double referenceHz, double floorDb) noexcept;

    // Skips n samples without measuring: the oscillators stay phase-continuous, all
    // measurements restart.
    void advance (uint32_t n) noexcept;

    static constexpr int intakeCapacity = 24576;
    static constexpr int harmonics[3] = { 1, 2, 4 };

    double rate = 0.0; // 0 = not set up
    double coef = 0.0;
    double noteHz = 0.0; // published
    double peakMag = 0.0;
    double peakDecay = 0.0;
    double powerGate = 0.0;
    double levelFast = 0.0, levelPeak = 0.0, fastCoef = 0.0;
    double sumSquares = 0.0;
    double levelSlow = 0.0, slowCoef = 0.0;
    double rearmLevel = 0.0;
    uint8_t gateOpen = 0, rearming = 0;
    uint32_t rearmCount = 0;
    int32_t rearmHold = 0;
    int32_t note = -1; // published: MIDI note of the target, -1 = none
    float refUsed = 0.0f;
    uint8_t hasPitch = 0;
    uint8_t resetRequest = 1;
    uint8_t strobeActive = 0; // published
    uint8_t running = 0;
    uint32_t ringReadTotal = 0;
    uint32_t sampleCount = 0;
    int32_t lockSamples = 0;
    StrobeBand bands[3];

    std::vector<float> intake; // made by `setup`

private:
    void clearState (const TunerRing& ring) noexcept;
    void retune (int midiNote, double referenceHz) noexcept;
    void clearMeasurements() noexcept;
    void updateLevels() noexcept;
    void runBand (StrobeBand& band, int harmonic, double x, bool blockEnd) noexcept;
    void publish (const double* phaseTotalBefore, uint32_t taken) noexcept;
};
} // namespace tonewell::tuner
