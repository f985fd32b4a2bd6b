#include "Analyzer.h"

#include "TunerRing.h"

#include <algorithm>
#include <cmath>

namespace tonewell::tuner
{
void Analyzer::pull (const TunerRing& ring)
{
    if (intake.empty())
        return;

    // The tick's budget counts all the work of this call, the hum estimates at plucks too.
    const double budgetStart = workCounter;

    const bool first = ! intakeStarted;
    if (first)
    {
        const uint32_t committed = ring.committedTotal();
        ringReadTotal = committed - std::min<uint32_t> (committed, intakeCapacity);
        intakeStarted = 1;
    }

    const auto got = ring.takeNew (ringReadTotal, intake.data(), intakeCapacity);
    ringReadTotal = got.committed;

    // A gap in the stream (backlog or overwritten samples) is treated like a pluck.
    if (! first && got.skipped > 0)
    {
        plucked = 1;
        onsetAt = sampleCount;
        running = 0;
    }

    for (uint32_t i = 0; i < got.taken; ++i)
        consumeSample (intake[i]);

    if (sampleCount - lastHumCheckAt >= (uint64_t) analysisRate)
        estimateHum();

    if (running)
    {
        if (onsetCount == onsetCountAtStart && sampleCount - windowStart < (uint64_t) ringSize)
        {
            runAnalysis (budgetStart);
            return;
        }
        running = 0; // a new pluck or a stale window abandons the analysis
    }

    const uint64_t earliest = plucked ? onsetAt + (uint64_t) settleSamples : 0;
    if (sampleCount < earliest + (uint64_t) minWindow)
        return;
    if (onsetCount == lastAnalysedOnset && sampleCount - lastStartAt < (uint64_t) restartSpacing)
        return;
    const uint64_t start = std::max (earliest, sampleCount >= 4096 ? sampleCount - 4096 : 0);
    const auto length = (int64_t) (sampleCount - start);
    if (length < minWindow)
        return;

    startAnalysis (start, (int) length);
    runAnalysis (budgetStart);
}

void Analyzer::consumeSample (float input) noexcept
{
    const double x = input;
    double y = x;
    for (int i = 0; i < 4; ++i)
        y = lowpassState[i].process (lowpass[i], y);
    const double h = pluckState.process (pluckFilter, x);
    bandEnergy += h * h;

    if (++phaseCount < decimation)
        return;
    phaseCount = 0;

    const auto s = (float) y;
    samplesRing[sampleCount % ringSize] = s;
    ++sampleCount;

    const double e = bandEnergy / decimation;
    bandEnvFast += (e - bandEnvFast) * envCoef;
    bandEnv += (bandEnvFast - bandEnv) * envCoef;

    lowEnergy += ((double) s * s - lowEnergy) * lowCoef;
    lowPeak = std::max (lowPeak, lowEnergy);

    if (++hopCount >= hop)
    {
        hopCount = 0;
        onsetTest();
    }
    bandEnergy = 0.0;
}

void Analyzer::onsetTest() noexcept
{
    double previous = 0.0;
    for (double v : envHistory)
        previous = std::max (previous, v);
    std::copy_backward (envHistory, envHistory + 14, envHistory + 15);
    envHistory[0] = bandEnv;
    ++hopTotal;

    const double quietest = 0.03 * floorAmp;
    if (! (bandEnv > 2.0 * previous && bandEnv > 0.5 * quietest * quietest))
        return;

    const auto retriggerWindow = (uint64_t) (0.15 * analysisRate);
    if (plucked && sampleCount - onsetAt <= retriggerWindow)
    {
        onsetAt = sampleCount; // the same pluck
        return;
    }

    ++onsetCount;
    estimateHum(); // the quiet stretch before this pluck
    if (sampleCount > retriggerWindow)
    {
        lowPeakValid = 1;
        lowPeak = lowEnergy;
    }
    plucked = 1;
    onsetAt = sampleCount;
}

void Analyzer::startAnalysis (uint64_t start, int length) noexcept
{
    lastStartAt = sampleCount;
    lastAnalysedOnset = onsetCount;
    pass = phase = sweep = 0;
    clusterCursor = stringCursor = 0;
    pendingCluster = -1;
    std::fill (std::begin (passHadSignal), std::end (passHadSignal), 0);
    retryCount = 0;
    retryRequested = 0;
    for (auto& row : passDecay)
        std::fill (std::begin (row), std::end (row), 0.0);
    std::fill (std::begin (hintHz), std::end (hintHz), 0.0);
    running = 1;
    onsetCountAtStart = onsetCount;
    windowStart = start;
    windowLength = length;
    humHz = humEstimateHz;
    humMask = humEstimateMask;
    windowSec = length / analysisRate;
}

// A step starts only when the most its kind of step has cost so far still fits in what is
// left of the tick's budget, so a tick keeps within it. When nothing at all has been spent
// yet the step runs regardless: the analysis always moves on.
void Analyzer::runAnalysis (double budgetStart) noexcept
{
    for (;;)
    {
        const int kind = nextStepKind();
        const double spent = workCounter - budgetStart;
        if (spent > 0.0 && spent + nextStepCost (kind) > workBudget)
            return;
        const double before = workCounter;
        const int result = analyse();
        largestStepWork[kind] = std::max (largestStepWork[kind], workCounter - before);
        if (result != 0)
            return;
    }
}

int Analyzer::nextStepKind() const noexcept
{
    if (phase == 0)
        return 0;
    if (phase == 3)
        return 3;
    if (phase != 2)
        return 1;
    const bool second = pendingCluster >= 0;
    const int ci = second ? pendingCluster : clusterCursor;
    if (ci >= clusterCount)
        return 2;
    // Cluster fits cost about (4 members + 1) * 4 members * 2 * bins per round; their kind
    // is that size in octaves.
    const Cluster& cl = clusters[ci];
    const double members = std::clamp (cl.count, 1, (int) maxClusterMembers);
    const double bins = std::clamp (cl.binHigh - cl.binLow + 1, 1, (int) maxClusterBins);
    const int size = std::clamp ((int) std::log2 ((4.0 * members + 1.0) * 4.0 * members * 2.0 * bins) - 8, 0, fitKinds - 1);
    return 4 + (second ? fitKinds : 0) + size;
}

double Analyzer::nextStepCost (int kind) const noexcept
{
    if (kind == 0)
    {
        // Seeding transforms the window (or a half of it); nothing else it does is charged.
        const int n = pass == 0 ? windowLength : windowLength / 2;
        int m = 1;
        while (m < 2 * n)
            m <<= 1;
        m = std::min (m, maxFftSize);
        return std::max (largestStepWork[0], 2.5 * m * std::log2 ((double) m));
    }
    // A cluster fit's rounds depend on how fast it converges: allow a quarter more than
    // the dearest fit of its size so far.
    if (largestStepWork[kind] >= 0.0)
        return kind >= 4 ? 1.25 * largestStepWork[kind] : largestStepWork[kind];
    // A kind not seen yet: as much as the dearest step seen so far.
    return *std::max_element (std::begin (largestStepWork), std::end (largestStepWork));
}
} // namespace tonewell::tuner
