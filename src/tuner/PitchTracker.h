#pragma once

#include "BiquadSection.h"
#include "SteadyToneClassifier.h"
#include "TunerRing.h"

#include <cstdint>
#include <vector>

namespace tonewell::tuner
{
// The needle tuner: one pitch, quickly and steadily. Each tick it copies the newest part
// of the tuner ring it needs, decimates it to about 12 kHz, finds the period with a normalised
// autocorrelation (McLeod's method, refined over several periods), keeps the median of
// the last few pitches and turns it into a smoothed cents deviation from the nearest
// note. It also measures the 100 ms input level for the steady-tone classifier. A tick
// with no block written since the last one gives that one's measurement again without
// working it out. Message thread only; storage is made by `setup`.
class PitchTracker
{
public:
    PitchTracker();

    // For a (new) processor sample rate: decimator, buffers; clears the published values,
    // the classifier's history.
    void setup (double rate);

    // Lowest pitch (the product's, clamped to 20..400 Hz), gate from the floor setting
    // (dBFS) and reference pitch (440 when not positive).
    void settings (double productLowHz, double floorDb, double reference) noexcept;

    struct Measurement
    {
        double pitchHz = 0.0; // 0 = no pitch
        double level = -1.0;  // 100 ms RMS, -1 = no data
    };

    // Snapshot of the ring, decimation, pitch search and level.
    Measurement measure (const TunerRing& ring) noexcept;

    // History, median, `frequencyHz` and `cents`.
    void publish (double pitchHz, uint32_t nowMs) noexcept;

    // Steady-tone step with this tick's level and the published pitch; updates `mainsHz`.
    void classify (double level, uint32_t nowMs) noexcept;

    // Interpolated peak of a normalised autocorrelation at index i (a, b, c around it).
    static double peakOffset (double a, double b, double c) noexcept;

    double lowHz = 40.0;
    double gateAmp = 0.001;
    double inputRate = 48000.0;
    int32_t decimation = 4;
    BiquadSection lowpass[2];
    std::vector<float> decimated;
    std::vector<float> nsdf;
    std::vector<double> energyPrefix;
    std::vector<double> refine;
    double preparedRate = 0.0;
    std::vector<float> snapshot; // the ring, oldest first; a measure refreshes the newer part it reads
    std::vector<float> recentHz;
    uint32_t lastPitchMs = 0;
    float referenceHz = 440.0f;
    float frequencyHz = 0.0f; // published: median pitch, 0 = none
    float cents = 0.0f;       // published: smoothed deviation from the nearest note

    SteadyToneClassifier toneClassifier;
    int32_t mainsHz = 0; // published: 50 or 60 while a steady tone sits on a mains harmonic

private:
    double findPitch (int n, double rate) noexcept;
    // A lag's raw product sum over the n centred samples, normalised by their energies.
    double normalised (int n, int lag, double sum) const noexcept;

    int settleSamples = TunerRing::size; // input samples the low-pass needs to forget its start
    std::vector<double> centred; // `decimated` after centring, widened once for the sums
    std::vector<double> lagSum;  // raw autocorrelation sums by lag

    // The last measurement and the ring's block count it was made at; cleared by `setup`
    // and by settings that change the search.
    bool remembered = false;
    const TunerRing* rememberedRing = nullptr;
    int32_t rememberedSequence = 0;
    Measurement rememberedMeasurement;
};
} // namespace tonewell::tuner
