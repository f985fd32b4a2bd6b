/*
 * Refines the seeded partials in three sweeps, each of which sorts the candidates by frequency,
 * splits them into clusters and fits these step by step. groupCandidates() prepares a sweep and
 * hands over to fitNextCluster(), which goes back to phase 1 until the third sweep is done;
 * finishSweeps() then gathers string levels and starts the judging phase. Clusters refer to
 * candidates by index range, so the candidate array must keep its order from grouping to the end
 * of the sweep.
 */
#include "Analyzer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tonewell::tuner
{
namespace
{
constexpr double infinity = std::numeric_limits<double>::infinity();

// Zero amplitude doubles as the mark for "nothing fitted here", which captureStrings() and
// moveHintedToResidualPeak() test before using a candidate.
void clearAmplitude (Candidate& c) noexcept
{
    c.ampRe = c.ampIm = 0.0;
}
} // namespace

//==============================================================================
// Phase 1

void Analyzer::groupCandidates()
{
    // Sweep 0 has no fitted values to correct yet. Both corrections move omega, so they must come
    // before the sort that formClusters() relies on.
    if (sweep > 0)
    {
        captureStrings();
        pullBackCandidates();
    }
    std::sort (candidates, candidates + candidateCount,
               [] (const Candidate& a, const Candidate& b) { return a.omega < b.omega; });
    formClusters();
    clusterCursor = 0;
    phase = 2;
}

void Analyzer::captureStrings() noexcept
{
    const double rate = analysisRate;
    for (int t = 0; t < stringCount && candidateCount > 0; ++t)
    {
        if (seeds[t].state != 2)
            continue;

        // A partial of another string sitting far from where its own string expects it,
        // close to this string's target: this string's fundamental may be captured there.
        int captor = -1;
        // Compared with a squared deviation, so a captor must lie more than five standard
        // deviations from its own expectation; the farthest one wins.
        double largest = 25.0;
        for (int i = 0; i < candidateCount; ++i)
        {
            const auto& c = candidates[i];
            if (c.string < 0 || c.string == t || c.expectedOmegaSd <= 0.0 || (c.ampRe == 0.0 && c.ampIm == 0.0))
                continue;
            if (std::abs (1200.0 * std::log2 (c.omega * rate / (2.0 * M_PI) / openHz[t])) > 100.0)
                continue;
            const double z = (c.omega - c.expectedOmega) / c.expectedOmegaSd;
            if (z * z > largest)
            {
                largest = z * z;
                captor = i;
            }
        }
        if (captor < 0)
            continue;

        double own = 0.0;
        for (int i = 0; i < candidateCount; ++i)
            if (candidates[i].string == t && candidates[i].harmonic == 1)
            {
                own = candidateAmplitude (candidates[i]);
                break;
            }
        const double other = candidateAmplitude (candidates[captor]);
        // A string whose fundamental already has more than a tenth of the captor's amplitude keeps
        // its place. Without a fundamental among the candidates, own stays 0 and the string is
        // moved.
        if (own > 0.1 * other)
            continue;

        const double omega = candidates[captor].omega;
        for (int i = 0; i < candidateCount; ++i)
        {
            auto& c = candidates[i];
            if (c.string != t)
                continue;
            const double k = c.harmonic;
            // Dividing by 1.0001 puts harmonic 1 exactly on the captor, while higher ones are
            // stretched slightly: harmonic 2 lands at about 2.0003 times omega. The captor itself
            // is not moved here; pullBackCandidates() runs next and can return it to its own
            // string.
            c.omega = k * omega * std::sqrt ((1.0 + 1e-4 * k * k) / 1.0001);
            clearAmplitude (c);
            c.omegaVar = infinity;
        }
    }
}

// Resets partials that have strayed from their string's model. Hum partials have no string model
// and are left alone, as are strings without a usable fit.
void Analyzer::pullBackCandidates() noexcept
{
    for (int i = 0; i < candidateCount; ++i)
    {
        auto& c = candidates[i];
        if (c.string < 0)
            continue;
        const StringFit fit = fitString (c.string, i);
        if (! fit.ok)
            continue;
        const double predicted = fit.predictedOmega (c.harmonic);
        const double v = fit.predictedLogVariance (c.harmonic);
        // The variance is that of the log frequency, so its root is a relative error, and
        // multiplying by predicted gives radians. The floor of half a window bin keeps a very
        // confident model from resetting partials over tiny differences.
        if (std::abs (c.omega - predicted) > std::max (0.5 * binStep, 5.0 * std::sqrt (v + threeCentsVar) * predicted))
        {
            c.omega = predicted;
            clearAmplitude (c);
            c.omegaVar = infinity;
        }
    }
}

// Needs candidates in ascending omega. It builds the runs first and the bin ranges second, because
// a range depends on the last member of its run.
void Analyzer::formClusters() noexcept
{
    clusterCount = 0;
    for (int i = 0; i < candidateCount; ++i)
    {
        // A cluster of 7 can still take an eighth member, which is the limit. The gap is measured
        // to the previous candidate, so a chain of close partials may span far more than 3.5
        // window bins. Testing clusterCount first also keeps i - 1 from being read at i = 0.
        const bool joins = clusterCount > 0 && clusters[clusterCount - 1].count <= 7
                           && candidates[i].omega - candidates[i - 1].omega < 3.5 * binStep;
        if (joins)
        {
            ++clusters[clusterCount - 1].count;
        }
        else if (clusterCount < maxClusters)
        {
            clusters[clusterCount++] = { i, 1, 0, 0, 0.0, 0.0, 0.0 };
        }
        else
        {
            break; // no room: the remaining candidates stay unfitted
        }
    }

    // Converts angles to FFT bins, which are finer than the window bins of binStep. With a window
    // of 1024 samples and an FFT of 2048, the margin of 2.5 window bins becomes 5 FFT bins on each
    // side.
    const double binsPerRadian = fftSize / (2.0 * M_PI);
    for (int ci = 0; ci < clusterCount; ++ci)
    {
        auto& cl = clusters[ci];
        const auto& first = candidates[cl.first];
        const auto& last = candidates[cl.first + cl.count - 1];
        cl.binLow = std::max (1, (int) std::floor ((first.omega - 2.5 * binStep) * binsPerRadian));
        cl.binHigh = std::min ({ (int) std::ceil ((last.omega + 2.5 * binStep) * binsPerRadian),
                                 fftSize / 2 - 1, cl.binLow + maxClusterBins - 1 });
        // The limits sit half a bin inside the band. The max() keeps low <= high for a very narrow
        // band, as std::clamp requires, and members beyond a band cut off at maxClusterBins are
        // pulled to its edge.
        const double low = (cl.binLow + 0.5) / binsPerRadian;
        const double high = std::max (low, (cl.binHigh - 0.5) / binsPerRadian);
        for (int i = cl.first; i < cl.first + cl.count; ++i)
        {
            auto& c = candidates[i];
            c.omegaLow = low;
            c.omegaHigh = high;
            c.omega = std::clamp (c.omega, low, high);
        }
    }
}

//==============================================================================
// Phase 2

void Analyzer::fitNextCluster()
{
    // Must come before the cursor test: when the postponed cluster is the last one, the cursor has
    // already reached clusterCount and the second start would otherwise be dropped.
    if (pendingCluster >= 0)
    {
        const int ci = pendingCluster;
        pendingCluster = -1;
        refitFromExpectations (ci, pendingIterations, pendingHinted, pendingFirstCost);
        return;
    }

    if (clusterCursor >= clusterCount)
    {
        ++sweep;
        if (sweep < 3)
            phase = 1;
        else
            finishSweeps();
        return;
    }

    const int ci = clusterCursor++;
    Cluster& cl = clusters[ci];
    // The expectations are stored in the candidates, so they have to be set before startCopyA is
    // taken; restoring that copy then keeps them for the second start.
    setExpectations (cl);

    bool mixed = false, hinted = false;
    int firstString = -1;
    for (int i = cl.first; i < cl.first + cl.count; ++i)
    {
        const auto& c = candidates[i];
        hinted = hinted || c.nearHint;
        if (c.string >= 0)
        {
            if (firstString < 0)
                firstString = c.string;
            else if (c.string != firstString)
                mixed = true;
        }
    }

    const int iterations = sweep == 0 ? 40 : 20;
    // Hum partials do not count towards mixed, so one string together with hum still gets the
    // single, direct fit.
    if (! mixed && ! hinted)
    {
        fitCluster (ci, iterations, false);
        return;
    }

    // Two starting points: as things stand, and from the model's expectations with the
    // hinted partials placed on the largest unexplained residual. After a sweep the
    // first fit is a step of its own and the second start follows as the next step, so
    // that no step grows too large for a tick's work budget.
    Candidate* range = candidates + cl.first;
    std::copy (range, range + cl.count, startCopyA);
    if (sweep > 0)
    {
        fitCluster (ci, 20, false);
        std::copy (range, range + cl.count, startCopyB);
        // The second start begins from the state before the first fit, so partials without an
        // expectation do not inherit the first fit's omega or decay.
        std::copy (startCopyA, startCopyA + cl.count, range);
        pendingCluster = ci;
        pendingIterations = iterations;
        pendingHinted = hinted;
        pendingFirstCost = cl.cost;
        return;
    }
    // In the first sweep no first fit exists. A cost of infinity can't be exceeded, so this result
    // is kept and startCopyB is not read.
    refitFromExpectations (ci, iterations, hinted, infinity);
}

// The second start of a mixed or hinted cluster; goes back to the first start's fit
// (kept in startCopyB) when that one ended cheaper.
void Analyzer::refitFromExpectations (int ci, int iterations, bool hinted, double firstCost)
{
    Cluster& cl = clusters[ci];
    Candidate* range = candidates + cl.first;
    for (int i = cl.first; i < cl.first + cl.count; ++i)
    {
        auto& c = candidates[i];
        // Hinted partials are switched off so that they are left out when the residual is formed;
        // moveHintedToResidualPeak() turns them on again.
        if (c.nearHint)
            c.active = 0;
        else if (c.expectedOmegaSd > 0.0)
            c.omega = std::clamp (c.expectedOmega, c.omegaLow, c.omegaHigh);
        clearAmplitude (c);
    }
    fitCluster (ci, 0, true);

    if (hinted)
        moveHintedToResidualPeak (cl);

    fitCluster (ci, iterations, false);
    if (cl.cost > firstCost)
    {
        // The copy restores the candidates but not the cluster record, hence another fitCluster()
        // call with zero iterations.
        std::copy (startCopyB, startCopyB + cl.count, range);
        fitCluster (ci, 0, true);
    }
}

// Refreshes what each string's model predicts for its partials in this cluster. Hum partials keep
// the expectation that layOutCandidates() gave them.
void Analyzer::setExpectations (const Cluster& cl) noexcept
{
    for (int i = cl.first; i < cl.first + cl.count; ++i)
    {
        auto& c = candidates[i];
        if (c.string < 0)
            continue;
        const StringFit fit = fitString (c.string, i);
        if (fit.ok)
        {
            c.expectedOmega = fit.predictedOmega (c.harmonic);
            c.expectedOmegaSd = std::sqrt (fit.predictedLogVariance (c.harmonic) + twoCentsVar) * c.expectedOmega;
        }
        else
        {
            c.expectedOmegaSd = 0.0;
        }
    }
}

// Places hinted partials on the strongest bin that the active partials leave over. It reads
// clusterBins by offset from cl.binLow, so it has to follow a fitCluster() call on the same
// cluster, and it overwrites those bins with the residual.
void Analyzer::moveHintedToResidualPeak (const Cluster& cl) noexcept
{
    const int bins = std::max (0, std::min (cl.binHigh - cl.binLow + 1, maxClusterBins));
    for (int b = 0; b < bins; ++b)
        residualPower[(size_t) b] = std::norm (clusterBins[(size_t) b]);

    // One slot past the members' own, so the shapes of the cluster's partials are not overwritten.
    const int spare = maxClusterMembers;
    for (int i = cl.first; i < cl.first + cl.count; ++i)
    {
        const auto& c = candidates[i];
        if (! c.active || (c.ampRe == 0.0 && c.ampIm == 0.0))
            continue;
        synthPartial (spare, cl.binLow, bins, c.omega, c.decay, 2.0 * c.omega / binStep < 80.0);
        const Complex a (c.ampRe, c.ampIm);
        for (int b = 0; b < bins; ++b)
        {
            // A real damped sinusoid also has a mirror image at negative frequency with the
            // conjugate amplitude, so both parts are subtracted.
            clusterBins[(size_t) b] -= a * shapeSlot (spare, 0)[b] + std::conj (a) * shapeSlot (spare, 2)[b];
            residualPower[(size_t) b] = std::norm (clusterBins[(size_t) b]);
        }
    }

    const double binAngle = 2.0 * M_PI / fftSize;
    for (int i = cl.first; i < cl.first + cl.count; ++i)
    {
        auto& c = candidates[i];
        if (! c.nearHint)
            continue;
        c.active = 1;
        clearAmplitude (c);
        int best = -1;
        for (int b = 0; b < bins; ++b)
        {
            const double centre = (cl.binLow + b) * binAngle;
            if (centre < c.omegaLow || centre > c.omegaHigh)
                continue;
            if (best < 0 || residualPower[(size_t) b] > residualPower[(size_t) best])
                best = b;
        }
        // If no bin centre falls inside the allowed range, omega stays where it was.
        if (best >= 0)
            c.omega = (cl.binLow + best) * binAngle;
    }
}

//==============================================================================
// End of the third sweep: string levels and the mains flag.

void Analyzer::finishSweeps() noexcept
{
    // Cleared in pass 0 only; confirmStrings() still reads stringHasShared after pass 2, so a
    // reset in the half passes would lose it.
    if (pass == 0)
    {
        for (int s = 0; s < maxStrings; ++s)
        {
            std::fill (std::begin (partialPower[s]), std::end (partialPower[s]), 0.0);
            std::fill (std::begin (partialShared[s]), std::end (partialShared[s]), 0);
        }
        std::fill (std::begin (stringHasShared), std::end (stringHasShared), 0);
    }

    maxStringAmp = 0.0;
    for (int s = 0; s < maxStrings; ++s)
        stringAmp[s] = 0.0;
    for (int i = 0; i < candidateCount; ++i)
    {
        const auto& c = candidates[i];
        // Taking the larger of the first two partials gives a string with a weak fundamental a
        // fair level.
        if (c.string >= 0 && (c.harmonic == 1 || c.harmonic == 2))
            stringAmp[c.string] = std::max (stringAmp[c.string], candidateAmplitude (c));
    }
    for (int s = 0; s < stringCount; ++s)
        maxStringAmp = std::max (maxStringAmp, stringAmp[s]);

    // Unexplained peaks at several multiples of one mains frequency mean mains hum.
    const double tol = 1.0 / windowSec;
    // Kept apart for 50 and 60 Hz. A peak at 300 Hz is a multiple of both and may count once for
    // each.
    int counted[2] = { 0, 0 };
    const double mains[2] = { 50.0, 60.0 };
    for (int f = 0; f < 2; ++f)
        for (int m = 1; m <= 20 && m * mains[f] <= maxAnalysisHz; ++m)
        {
            // The reach grows with the multiple because an error in the mains frequency is
            // multiplied too. With a window of 1 s, tol is 1 Hz, so the reach is 1 Hz at m = 3 and
            // 3 Hz at m = 10.
            bool found = false;
            for (int p = 0; p < peakCount && ! found; ++p)
                found = mainsPeakCounts (peaks[p], m * mains[f], std::max (0.3 * m, tol), tol);
            counted[f] += found ? 1 : 0;
        }
    // At least three different multiples of the same mains frequency are needed.
    mainsHumPresent = counted[0] > 2 || counted[1] > 2 ? 1 : 0;

    stringCursor = 0;
    phase = 3;
}

bool Analyzer::mainsPeakCounts (const SpectrumPeak& peak, double multipleHz, double reach, double tol) const noexcept
{
    if (! peak.valid || peak.amp < peakAmpThreshold || std::abs (peak.hz - multipleHz) >= reach)
        return false;
    if (isHumHarmonic (peak.hz, tol))
        return false; // already a measured hum harmonic
    for (int i = 0; i < candidateCount; ++i)
    {
        const auto& c = candidates[i];
        if (c.string >= 0 && c.active && std::abs (candidateHz (c) - peak.hz) < tol)
            return false; // a string explains it
    }
    return true;
}
} // namespace tonewell::tuner
