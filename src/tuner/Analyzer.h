#pragma once

#include "AnalyzerRecords.h"
#include "BiquadSection.h"
#include "Reading.h"
#include "StiffStringFit.h"
#include "Tuning.h"

#include <complex>
#include <cstdint>
#include <vector>

namespace tonewell
{
class TunerRing;
}

namespace tonewell::tuner
{
// Whether hz lies near a multiple r of 50 or 60 Hz: within max(0.3 r, tol) Hz of it.
bool nearMainsMultiple (double hz, double tol) noexcept;

// The polyphonic tuner: measures every open string of the chosen tuning at once.
//
// `pull` (message thread, from the tuner tick) takes new input from the tuner ring,
// decimates it to about 2400 Hz, detects plucks, estimates mains hum in the quiet before
// a pluck, and schedules analysis windows of 1 to 1.7 s. `analyse` works through a
// window in small steps (one pass phase, one cluster or one string per call) so that
// one tick spends at most 2,000,000 cost units, the hum estimates included; a step starts
// only when what its kind of step has cost so far still fits. The next tick continues.
//
// Each window is analysed whole and as two halves; a pass transforms the samples, seeds
// one candidate partial per harmonic of every string that seems to sound, fits
// neighbouring partials jointly as damped sinusoids against the spectrum, and judges
// each string with a stiff-string model. A string is published only when the three
// passes agree.
//
// All storage is allocated by `prepare`; nothing allocates afterwards. Fields are public
// because the tuner display reads the published `reading` and the tuning in place.
class Analyzer
{
public:
    using Complex = std::complex<double>;

    static constexpr int ringSize = 16384;
    static constexpr int maxFftSize = 8192;
    static constexpr int intakeCapacity = 24576;
    static constexpr int maxPeaks = 1024;
    static constexpr int maxHints = 128;
    static constexpr int maxCandidates = 128;
    static constexpr int maxClusters = 128;
    static constexpr int maxClusterMembers = 8;
    static constexpr int maxClusterBins = 512;
    static constexpr int maxParameters = 4 * maxClusterMembers;
    static constexpr int maxHarmonics = 40;
    static constexpr int maxStrings = 6;
    static constexpr int maxHumHarmonics = 20;
    static constexpr double workBudget = 2000000.0;

    // Row 0 at A = 440 Hz, floor -60 dB; no storage until `prepare`.
    Analyzer();

    //==============================================================================
    // Tuning

    // Recomputes the per-string targets from `tuning` and `referenceHz`, resets the
    // published strings and abandons a running analysis.
    void setTuning();

    // Copies a tuning row (count clamped to 1..6) and a reference, then `setTuning`.
    void applyTuning (const Tuning& row, double reference);

    Tuning tuning;
    double referenceHz = 440.0;
    double openHz[maxStrings] {};
    int32_t sortedStrings[maxStrings] {};
    double partialCeilingHz = 0.0;
    double maxAnalysisHz = 0.0;
    int32_t stringCount = 0;

    //==============================================================================
    // Intake

    // Sizes and clears everything for a sample rate; ends with `setTuning`.
    void prepare (double sampleRate);

    // Takes new samples from the ring, advances onsets and hum estimates, and starts or
    // continues one analysis within the work budget. Does nothing before `prepare`.
    void pull (const TunerRing& ring);

    // Clears the intake and analysis state and the published reading without resizing;
    // the next `pull` starts again from the newest ring samples.
    void reset();

    double inputRate = 48000.0;
    double analysisRate = 2400.0;
    int32_t decimation = 20;
    BiquadSection lowpass[4];
    BiquadSection pluckFilter;
    BiquadState lowpassState[4];
    BiquadState pluckState;
    double bandEnergy = 0.0;
    int32_t phaseCount = 0;
    double floorAmp = 0.001;
    std::vector<float> samplesRing;
    uint64_t sampleCount = 0;
    double bandEnvFast = 0.0;
    double bandEnv = 0.0;
    double envCoef = 0.0;
    int32_t hop = 24;
    int32_t hopCount = 0;
    uint64_t hopTotal = 0;
    double envHistory[15] {};
    uint8_t plucked = 0;
    uint64_t onsetAt = 0;
    uint64_t lastStartAt = 0;
    int64_t settleSamples = 600;
    int64_t restartSpacing = 480;
    int32_t minWindow = 2400;
    int32_t onsetCount = 0;
    int32_t lastAnalysedOnset = -1;
    double lowEnergy = 0.0;
    double lowCoef = 0.0;
    double lowPeak = 0.0;
    uint8_t lowPeakValid = 0;
    uint64_t lastHumCheckAt = 0;
    uint8_t intakeStarted = 0;
    uint32_t ringReadTotal = 0;
    std::vector<float> intake;
    double workCounter = 0.0; // cost units spent; never reset

    //==============================================================================
    // Mains hum estimate

    // Measures hum in the quiet, steady stretch before the newest samples; leaves the
    // estimate alone when the stretch is too short, loud or unsteady.
    void estimateHum();

    // Whether a peak of the current hum stretch is a steady harmonic: it must stand out
    // of the local background, be loud enough, and keep its level across both halves.
    bool isSteadyHarmonic (double hz, double magnitude);

    double humEstimateHz = 0.0;
    uint32_t humEstimateMask = 0;
    std::vector<Complex> humSpectrum;
    std::vector<double> humMagnitude;
    std::vector<double> humWindow;     // Hann over the stretch
    std::vector<double> humHalfWindow; // Hann over half the stretch
    uint64_t humStart = 0;             // the stretch in use (absolute decimated index)
    int32_t humLength = 0;
    double humSec = 0.0;
    double humBinHz = 0.0;
    int32_t humFftSize = 0;

    //==============================================================================
    // Analysis

    // One step of the running analysis: 0 more steps needed, 1 a reading was published,
    // -1 the window was too quiet (or nothing is running).
    int analyse();

    uint8_t running = 0;
    int32_t onsetCountAtStart = 0;
    uint64_t windowStart = 0;
    int32_t windowLength = 0;
    double windowSec = 0.0;
    double humHz = 0.0;
    uint32_t humMask = 0;

    int32_t pass = 0;  // 0 whole window, 1 first half, 2 second half
    int32_t phase = 0; // 0 seed, 1 group, 2 fit clusters, 3 judge strings, 4 finished
    int32_t sweep = 0;
    int32_t clusterCursor = 0;
    int32_t stringCursor = 0;
    uint8_t passHadSignal[3] {};
    int32_t retryCount = 0;
    uint8_t retryRequested = 0;
    double passDecay[2][maxStrings] {};
    double peakAmpThreshold = 0.0;
    uint8_t mainsHumPresent = 0;
    double hintHz[maxStrings] {};
    double stringAmp[maxStrings] {};
    double maxStringAmp = 0.0;
    int32_t usedWindow = 0;
    int32_t fftSize = 0;
    double binStep = 0.0;
    double binStepCos = 1.0;
    double binStepSin = 0.0;
    double noisePower = 0.0;
    double noiseMag = 0.0;
    double fitNoise = 0.0;
    double maxPeakAmp = 0.0;
    SpectrumPeak peaks[maxPeaks];
    int32_t peakCount = 0;
    double hints[maxHints] {};
    uint8_t hintIsPrior[maxHints] {};
    int32_t hintCount = 0;
    StringSeed seeds[maxStrings];
    double seedPartialHz[maxStrings][maxHarmonics + 1] {};
    Candidate candidates[maxCandidates];
    int32_t candidateCount = 0;
    Cluster clusters[maxClusters];
    int32_t clusterCount = 0;
    Reading passReadings[3];
    Reading reading; // published
    double partialPower[maxStrings][maxHarmonics + 1] {};
    uint8_t partialShared[maxStrings][maxHarmonics + 1] {};
    uint8_t stringHasShared[maxStrings] {};
    double stringDecay[maxStrings] {};

    std::vector<Complex> spectrum;
    std::vector<Complex> twiddles;
    std::vector<double> magnitudes;
    std::vector<double> scratch;

    //==============================================================================
    // Phases of a pass

    // Phase 0: transform, peaks, noise floor, seeds and candidates. False when too quiet.
    bool seedPass();
    // Phase 1: capture and pull-back (later sweeps), sort, group into clusters.
    void groupCandidates();
    // Phase 2: fits the cluster at `clusterCursor`, or ends the sweep.
    void fitNextCluster();
    // Phase 3: judges the string at `stringCursor`, or ends the phase.
    void judgeNextString();

    //==============================================================================
    // Cluster fit of damped partials

    // Hann-windowed sums (sum w(n) u^n, sum n w(n) u^n) over the window, from u and u^N.
    void windowedSums (Complex z, Complex zN, Complex& s0, Complex& s1) const noexcept;

    // Fills shape slot `slot` (P, P', Q, Q') for bins k0..k0+count-1; adds 16 per bin.
    void synthPartial (int slot, int k0, int count, double omega, double decay, bool withImage) noexcept;

    // Residual energy of a cluster for the given member parameters (Re A, Im A, omega, d
    // per member); fills the residual and the Jacobian of the model.
    double clusterResidual (const Cluster& cluster, int memberCount, const double* params,
                            double* residualOut, double* jacobianOut) noexcept;

    // Fits the active members of one cluster in place (damped Gauss-Newton with priors),
    // or only re-solves their amplitudes.
    void fitCluster (int clusterIndex, int iterations, bool evaluateOnly) noexcept;

    double ampWeight = 0.0;
    std::vector<Complex> clusterBins;
    std::vector<Complex> shapes; // (members + 1 spare) x {P, P', Q, Q'} x 512 bins
    std::vector<double> residualA, residualB;
    std::vector<double> jacobianA, jacobianB;
    std::vector<double> residualPower; // per cluster bin, for the hinted start

    //==============================================================================
    // Stiff-string model

    // Fits string s from its candidates except candidate `excluded`, removing outliers.
    StringFit fitString (int s, int excluded) const noexcept;

    // Final frequency (Hz) and standard deviation (cents) of string s, combining its
    // partials; fills the sharing tables in pass 0.
    void estimateString (int s, int fundamental, double& hz, double& centsSd) noexcept;

    //==============================================================================
    // Verdict tests

    bool isHumHarmonic (double hz, double tol) const noexcept;
    bool isExactlyHarmonic (int s, int fundamental) const noexcept;
    bool isOvertoneOfLower (int s, double hz, double tol) const noexcept;

    //==============================================================================
    // Helpers shared by the steps
    double candidateAmplitude (const Candidate& c) const noexcept; // real amplitude at the centre
    double candidateHz (const Candidate& c) const noexcept;
    Complex* shapeSlot (int slot, int which) noexcept;

private:
    void resetIntakeState() noexcept;
    void resetReading() noexcept;
    void consumeSample (float x) noexcept;
    void onsetTest() noexcept;
    void startAnalysis (uint64_t start, int length) noexcept;
    void runAnalysis (double budgetStart) noexcept;
    void refitFromExpectations (int clusterIndex, int iterations, bool hinted, double firstCost);
    int nextStepKind() const noexcept;
    double nextStepCost (int kind) const noexcept;
    int finishPass() noexcept;
    void confirmStrings() noexcept;

    // hum estimate steps
    struct HumPartial
    {
        int harmonic;
        double hz;
        double amp;
    };
    double humSample (int64_t k) const noexcept;
    Complex singleBinDft (uint64_t start, int length, const double* window, double hz) const noexcept;
    double humMagnitudeAt (double hz) const noexcept;

    // seeding steps
    void transformPass (uint64_t start, int n) noexcept;
    void estimateNoise() noexcept;
    void findPeaks() noexcept;
    void collectHints() noexcept;
    bool nearHint (double hz, bool* priorOnly) const noexcept;
    void seedString (int s, int orderIndex) noexcept;
    void trackHarmonics (int s, double f1) noexcept;
    void layOutCandidates() noexcept;

    // refinement steps
    void captureStrings() noexcept;
    void pullBackCandidates() noexcept;
    void formClusters() noexcept;
    void setExpectations (const Cluster& c) noexcept;
    void moveHintedToResidualPeak (const Cluster& c) noexcept;
    void finishSweeps() noexcept;
    bool mainsPeakCounts (const SpectrumPeak& peak, double multipleHz, double reach, double tol) const noexcept;

    // verdict steps
    bool leaveOneOutFails (int s) noexcept;
    void requestRetry (int s, double hz) noexcept;

    // fit steps
    int clusterMembers (const Cluster& c, int* members) const noexcept;
    double penalty (const int* members, int count, const double* params) const noexcept;
    double priorPenalty (const Candidate& owner, double omega, double decay) const noexcept;
    void chargeNormalMatrix (int memberCount, int bins) noexcept;
    void frequencyVariances (const Cluster& c, const int* members, int count, const double* jacobian,
                             double residualEnergy) noexcept;

    int members[maxClusterMembers] {};
    double normal[maxParameters * maxParameters] {};
    double trialNormal[maxParameters * maxParameters] {};
    double gradient[maxParameters] {};
    double step[maxParameters] {};
    Candidate candidateBackup[maxCandidates];
    Cluster clusterBackup[maxClusters];
    Candidate startCopyA[maxClusterMembers];
    Candidate startCopyB[maxClusterMembers];
    int32_t pendingCluster = -1; // a cluster whose second start is the next step; -1 none
    int32_t pendingIterations = 0;
    bool pendingHinted = false;
    double pendingFirstCost = 0.0;

    // The most each kind of step has cost so far (negative: not seen yet); never reset.
    // Kinds: 0 seeding, 1 grouping and finishing, 2 the end of a sweep, 3 judging, then
    // cluster fits and second starts by the size of their cluster.
    static constexpr int fitKinds = 16;
    static constexpr int stepKinds = 4 + 2 * fitKinds;
    double largestStepWork[stepKinds];
};
} // namespace tonewell::tuner
