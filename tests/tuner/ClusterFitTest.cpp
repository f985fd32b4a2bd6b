/*
 * Checks the tuner's numerical parts from the bottom up: the transform and the linear solver, then
 * the model of a windowed partial, the cluster fit and the string fit. Results are held against
 * brute-force sums or signals whose parameters are known. The cluster tests bypass audio input:
 * windowWith writes a spectrum and its scale values straight into an Analyzer, candidateAt
 * supplies starting guesses, and singleCluster ties them into cluster 0. That order matters,
 * because singleCluster derives its bin range from candidates already in place. Random generators
 * have fixed seeds, so the inputs repeat from run to run.
 */
#include "tuner/Analyzer.h"
#include "tuner/CholeskySolve.h"
#include "tuner/Radix2Fft.h"
#include "tuner/StiffStringFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <random>
#include <vector>

using namespace tonewell::tuner;
using Complex = std::complex<double>;

TEST (Radix2Fft, MatchesADirectTransform)
{
    // One table, filled once, serves each length tried below, from 1 to 8192.
    std::vector<Complex> twiddles (radix2TwiddleCount);
    fillTwiddles (twiddles.data());
    std::mt19937 random (3);
    std::normal_distribution<double> gauss;
    for (int n : { 1, 2, 8, 64, 1024, 8192 })
    {
        std::vector<Complex> x ((size_t) n);
        for (auto& v : x)
            v = { gauss (random), gauss (random) };
        auto y = x;
        radix2Forward (y.data(), n, twiddles.data());
        // For n = 8 this picks bins 0, 2 and 7; for n = 1 all three are bin 0, where the transform
        // must return the sample itself.
        for (int k : { 0, n / 3, n - 1 })
        {
            Complex direct;
            for (int i = 0; i < n; ++i)
                direct += x[(size_t) i] * std::polar (1.0, -2.0 * M_PI * (double) k * i / n);
            EXPECT_LT (std::abs (y[(size_t) k] - direct), 1e-9 * n) << n << " " << k;
        }
    }
}

TEST (CholeskySolve, SolvesPositiveDefiniteAndRefusesOthers)
{
    // Rows lie choleskyStride apart whatever the size of the system, so a 3 by 3 matrix fills only
    // the first columns of each row.
    double a[3 * choleskyStride] {};
    const double m[3][3] = { { 4, 2, 0.4 }, { 2, 5, 1 }, { 0.4, 1, 3 } };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            a[i * choleskyStride + j] = m[i][j];
    const double x[3] = { 1.0, -2.0, 0.5 };
    double b[3];
    for (int i = 0; i < 3; ++i)
        b[i] = m[i][0] * x[0] + m[i][1] * x[1] + m[i][2] * x[2];
    // The solution replaces the right-hand side in b, which is why b is compared with x
    // afterwards.
    ASSERT_TRUE (choleskySolve (a, b, 3));
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR (b[i], x[i], 1e-12);

    double s[2 * choleskyStride] {};
    s[0] = 1.0;
    s[1] = s[choleskyStride] = 2.0;
    s[choleskyStride + 1] = 1.0; // eigenvalues 3 and -1
    double r[2] = { 1.0, 1.0 };
    EXPECT_FALSE (choleskySolve (s, r, 2));
}

//==============================================================================
namespace
{
// An analyser set up for one window of n samples transformed on m bins, with the
// windowed spectrum of a signal made of damped partials.
struct Partial
{
    // Omega is in radians per sample and decay is per sample, both counted from the window's first
    // sample; phase is in radians.
    double omega, decay, amplitude, phase;
};

std::unique_ptr<Analyzer> windowWith (const std::vector<Partial>& partials, int n, double noise = 0.0)
{
    auto a = std::make_unique<Analyzer>();
    a->prepare (48000);
    a->usedWindow = n;
    int m = 1;
    // Smallest power of two holding the window at least twice: n = 2400 gives m = 8192. The
    // samples past n stay zero and only make the bins denser.
    while (m < 2 * n)
        m <<= 1;
    a->fftSize = m;
    // This is the window's resolution, not the spacing of the transform's bins. With n = 2400 and
    // m = 8192 one step spans about 3.41 bins.
    a->binStep = 2.0 * M_PI / n;
    a->binStepCos = std::cos (a->binStep);
    a->binStepSin = std::sin (a->binStep);

    std::mt19937 random (11);
    std::normal_distribution<double> gauss (0.0, noise);
    for (int i = 0; i < m; ++i)
    {
        double x = 0.0;
        if (i < n)
        {
            for (const auto& p : partials)
                x += p.amplitude * std::exp (-p.decay * i) * std::cos (p.omega * i + p.phase);
            x += noise > 0.0 ? gauss (random) : 0.0;
            x *= 0.5 - 0.5 * std::cos (2.0 * M_PI * i / n);
        }
        a->spectrum[(size_t) i] = { i < n ? x : 0.0, 0.0 };
    }
    radix2Forward (a->spectrum.data(), m, a->twiddles.data());
    // White noise of variance s^2 under a Hann window: mean bin power s^2 * 3n/8.
    a->noisePower = std::max (noise * noise * 3.0 * n / 8.0, 1e-20);
    // The factor is about 1.71 for n = 2400 and m = 8192. The floor on noisePower keeps this above
    // zero for windows built without noise.
    a->fitNoise = a->noisePower * 0.5 * m / n;
    return a;
}

Candidate candidateAt (double omega, int string, int harmonic)
{
    Candidate c;
    c.string = string;
    c.harmonic = harmonic;
    c.active = 1;
    c.omega = omega;
    c.decay = 0.0;
    c.omegaLow = 0.0;
    c.omegaHigh = M_PI;
    // An infinite variance stands for a frequency not yet measured; the fit tests look at whether
    // it has become finite.
    c.omegaVar = std::numeric_limits<double>::infinity();
    return c;
}

// Candidates 0 to count - 1 must already be filled in ascending frequency, since the first sets
// the low edge and the last the high edge. Their omegaLow and omegaHigh are overwritten here, so a
// tighter limit has to be set after this call.
void singleCluster (Analyzer& a, int count)
{
    a.candidateCount = count;
    a.clusterCount = 1;
    auto& cl = a.clusters[0];
    cl = Cluster();
    cl.first = 0;
    cl.count = count;
    const double binsPerRadian = a.fftSize / (2.0 * M_PI);
    // With n = 2400, m = 8192 and one candidate at 40.3 resolutions, the range 37.8 to 42.8
    // becomes bins 129 to 147.
    cl.binLow = (int) std::floor ((a.candidates[0].omega - 2.5 * a.binStep) * binsPerRadian);
    cl.binHigh = (int) std::ceil ((a.candidates[count - 1].omega + 2.5 * a.binStep) * binsPerRadian);
    for (int i = 0; i < count; ++i)
    {
        // Half a bin inside the edges, so a frequency at its limit still lies within the cluster's
        // bins.
        a.candidates[i].omegaLow = (cl.binLow + 0.5) / binsPerRadian;
        a.candidates[i].omegaHigh = (cl.binHigh - 0.5) / binsPerRadian;
    }
}
} // namespace

TEST (ClusterModel, WindowedSumsMatchBruteForce)
{
    auto a = windowWith ({}, 300);
    const int n = a->usedWindow;
    // At z = 1, and within 6e-11 of it, the closed form of a geometric sum divides by zero or
    // nearly so. The others cover damping, growth and a pole near the Hann window's own side
    // frequency.
    const Complex zs[] = { std::polar (0.999, 0.3), std::polar (1.0, 0.0), Complex (1.0 + 5e-11, 3e-11),
                           std::polar (1.001, -2.0), std::polar (0.99, a->binStep) };
    for (const auto& z : zs)
    {
        Complex s0, s1, b0, b1, power (1.0, 0.0);
        for (int i = 0; i < n; ++i)
        {
            const double w = 0.5 - 0.5 * std::cos (2.0 * M_PI * i / n);
            b0 += w * power;
            b1 += (double) i * w * power;
            power *= z;
        }
        a->windowedSums (z, std::pow (z, n), s0, s1);
        // The added 1.0 makes the tolerance absolute where the true sum is tiny and relative where
        // it is large.
        EXPECT_LT (std::abs (s0 - b0), 1e-6 * (1.0 + std::abs (b0))) << z;
        EXPECT_LT (std::abs (s1 - b1), 1e-6 * (1.0 + std::abs (b1))) << z;
    }
}

// The model of a partial must reproduce the transformed window of that partial, with its
// negative-frequency image below 40 window resolutions.
TEST (ClusterModel, SynthesisedPartialsMatchTheTransform)
{
    const int n = 1200;
    for (double resolutions : { 3.3, 39.0, 40.5 })
    {
        const Partial p { resolutions * 2.0 * M_PI / n, 2e-4, 0.3, 0.7 };
        auto a = windowWith ({ p }, n);
        // The limit is 80 steps between a partial and its image: 39 resolutions give 78 and keep
        // it, 40.5 give 81 and drop it.
        const bool image = 2.0 * p.omega / a->binStep < 80.0;
        EXPECT_EQ (image, resolutions < 40.0);
        // A real cosine is half its amplitude at +omega plus the conjugate half at -omega, hence
        // the division by two.
        const Complex amp = std::polar (p.amplitude / 2.0, p.phase);
        const int centre = (int) std::lround (p.omega * a->fftSize / (2.0 * M_PI));
        // For 3.3 resolutions the centre is bin 11, so the 13 bins run from 5 to 17 and stay above
        // DC.
        a->synthPartial (0, centre - 6, 13, p.omega, p.decay, image);
        double worst = 0.0, peak = 0.0;
        for (int b = 0; b < 13; ++b)
        {
            // Slot 0 is the partial's shape and slot 2 its image. Slot 2 is read even when no
            // image was requested, so it must contribute next to nothing then.
            const Complex model = amp * a->shapeSlot (0, 0)[b] + std::conj (amp) * a->shapeSlot (0, 2)[b];
            worst = std::max (worst, std::abs (model - a->spectrum[(size_t) (centre - 6 + b)]));
            peak = std::max (peak, std::abs (model));
        }
        // Leaving out the image far up costs a little; near DC it would not.
        EXPECT_LT (worst, (image ? 1e-9 : 2e-3) * peak) << resolutions;
    }
}

TEST (ClusterFit, RecoversTwoClosePartials)
{
    const int n = 2400;
    const double bin = 2.0 * M_PI / n;
    // The partials are 1.7 resolutions apart while a Hann main lobe is four wide, so their peaks
    // overlap and have to be fitted jointly.
    const Partial a1 { 40.2 * bin, 3e-4, 0.2, 0.4 }, a2 { 41.9 * bin, 6e-4, 0.12, -1.1 };
    auto a = windowWith ({ a1, a2 }, n, 1e-4);
    a->candidates[0] = candidateAt (40.0 * bin, 0, 1);
    a->candidates[1] = candidateAt (42.3 * bin, 1, 1);
    singleCluster (*a, 2);

    const double workBefore = a->workCounter;
    a->fitCluster (0, 40, false);
    EXPECT_GT (a->workCounter, workBefore);

    const Partial* truth[2] = { &a1, &a2 };
    for (int i = 0; i < 2; ++i)
    {
        const auto& c = a->candidates[i];
        SCOPED_TRACE (i);
        ASSERT_TRUE (std::isfinite (c.omegaVar));
        EXPECT_NEAR (c.omega, truth[i]->omega, 4.0 * std::sqrt (c.omegaVar));
        // Bounding the variance keeps the check on omega meaningful: a huge omegaVar would
        // otherwise let a poor frequency pass.
        EXPECT_LT (std::sqrt (c.omegaVar), 1e-3 * bin);
        EXPECT_NEAR (c.decay, truth[i]->decay, 2e-5);
        // The fit stores the half amplitude of the positive-frequency term, so 0.2 appears as a
        // magnitude of 0.1.
        EXPECT_NEAR (2.0 * std::hypot (c.ampRe, c.ampIm), truth[i]->amplitude, 1e-3);
        EXPECT_GE (c.omega, c.omegaLow);
        EXPECT_LE (c.omega, c.omegaHigh);
    }
    EXPECT_LT (a->clusters[0].residual, 0.01 * a->clusters[0].binPower);

    // Amplitudes only: the frequencies stay where they are.
    a->candidates[0].omega = 40.25 * bin;
    a->fitCluster (0, 0, true);
    EXPECT_EQ (a->candidates[0].omega, 40.25 * bin);
}

TEST (ClusterFit, MembersThatSwappedPlacesAreRelabelled)
{
    const int n = 2400;
    const double bin = 2.0 * M_PI / n;
    auto a = windowWith ({ { 40.0 * bin, 0.0, 0.2, 0.0 }, { 42.0 * bin, 0.0, 0.2, 1.0 } }, n, 1e-4);
    a->candidates[0] = candidateAt (40.0 * bin, 0, 1);
    a->candidates[1] = candidateAt (42.0 * bin, 1, 1);
    // Each member's own string expects it where the other one sits.
    a->candidates[0].expectedOmega = 42.0 * bin;
    a->candidates[1].expectedOmega = 40.0 * bin;
    // Each member sits 2 resolutions from where it is expected, which is 40 of these deviations,
    // so swapping explains both far better.
    a->candidates[0].expectedOmegaSd = a->candidates[1].expectedOmegaSd = 0.05 * bin;
    singleCluster (*a, 2);
    a->fitCluster (0, 0, false); // no steps: amplitudes, then relabelling
    // The frequencies change hands between the candidates, which leaves index 0 with the higher
    // one: ascending order is not guaranteed after a fit.
    EXPECT_NEAR (a->candidates[0].omega, 42.0 * bin, 1e-12);
    EXPECT_NEAR (a->candidates[1].omega, 40.0 * bin, 1e-12);
}

TEST (ClusterFit, EdgeCases)
{
    const int n = 2400;
    const double bin = 2.0 * M_PI / n;
    {
        SCOPED_TRACE ("no active member");
        auto a = windowWith ({ { 40.0 * bin, 0.0, 0.2, 0.0 } }, n);
        a->candidates[0] = candidateAt (40.3 * bin, 0, 1);
        singleCluster (*a, 1);
        a->candidates[0].active = 0;
        a->fitCluster (0, 40, false);
        EXPECT_GT (a->clusters[0].binPower, 0.0);
        // With no member to subtract, the residual is exactly the power in the bins.
        EXPECT_EQ (a->clusters[0].residual, a->clusters[0].binPower);
        EXPECT_EQ (a->candidates[0].omega, 40.3 * bin);
        EXPECT_EQ (a->candidates[0].ampRe, 0.0);
    }
    {
        SCOPED_TRACE ("nothing to measure: the frequency is unknown");
        auto a = windowWith ({}, n);
        a->candidates[0] = candidateAt (40.0 * bin, 0, 1);
        singleCluster (*a, 1);
        a->fitCluster (0, 5, false);
        EXPECT_TRUE (std::isinf (a->candidates[0].omegaVar));
    }
    {
        SCOPED_TRACE ("steps are clamped into the allowed ranges");
        auto a = windowWith ({ { 44.0 * bin, 0.0, 0.2, 0.0 } }, n);
        a->candidates[0] = candidateAt (40.0 * bin, 0, 1);
        singleCluster (*a, 1);
        // Set after singleCluster, which would have replaced it.
        a->candidates[0].omegaHigh = 40.5 * bin; // the true partial lies outside
        a->fitCluster (0, 40, false);
        EXPECT_LE (a->candidates[0].omega, 40.5 * bin);
        // Slight growth is allowed, up to a factor e over the window; the other end is a fall by
        // e^-40.
        EXPECT_GE (a->candidates[0].decay, -1.0 / n);
        EXPECT_LE (a->candidates[0].decay, 40.0 / n);
    }
}

//==============================================================================
TEST (StiffStringFit, SinglePointKeepsThePrior)
{
    FitPoint p { 1.0, std::log (0.3), 1e-8, 1, 0 };
    const auto fit = fitStiffString (&p, 1);
    ASSERT_TRUE (fit.ok);
    EXPECT_DOUBLE_EQ (fit.inharmonicity, 1e-4);
    // One point cannot separate pitch from stiffness, so B keeps its prior 1e-4 and log F0 is the
    // measured value less 0.5 log (1 + B k^2) at k = 1.
    EXPECT_NEAR (fit.logF0, std::log (0.3) - 0.5 * std::log (1.0001), 1e-12);
    EXPECT_FALSE (fitStiffString (&p, 0).ok);
}

TEST (StiffStringFit, RecoversFundamentalAndInharmonicity)
{
    const double f0 = 0.25, b = 2e-4;
    FitPoint points[8];
    std::mt19937 random (5);
    std::normal_distribution<double> gauss (0.0, 1e-6);
    for (int k = 1; k <= 8; ++k)
    {
        const double omega = k * f0 * std::sqrt (1.0 + b * k * k);
        // A point holds k^2, log (omega / k) and its variance; 1e-12 matches the added noise of
        // deviation 1e-6.
        points[k - 1] = { (double) k * k, std::log (omega / k) + gauss (random), 1e-12, 1, 0 };
    }
    const auto fit = fitStiffString (points, 8);
    ASSERT_TRUE (fit.ok);
    EXPECT_NEAR (fit.inharmonicity, b, 2e-6);
    EXPECT_NEAR (fit.logF0, std::log (f0), 2e-6);
    EXPECT_GT (fit.varB, 0.0);
    EXPECT_NEAR (fit.predictedOmega (5), 5 * f0 * std::sqrt (1.0 + b * 25), 1e-5);

    // Partials that are flat of harmonic would need a negative B: clamped to 0 with the
    // plain weighted mean and no covariance.
    for (int k = 1; k <= 8; ++k)
        points[k - 1].logRatio = std::log (f0) - 1e-4 * k * k;
    const auto clamped = fitStiffString (points, 8);
    ASSERT_TRUE (clamped.ok);
    EXPECT_EQ (clamped.inharmonicity, 0.0);
    EXPECT_EQ (clamped.varB, 0.0);
    EXPECT_EQ (clamped.covLogF0B, 0.0);
    // Eight points of equal variance 1e-12 average to 1.25e-13.
    EXPECT_NEAR (clamped.varLogF0, 1e-12 / 8, 1e-20);
}

TEST (StiffStringFit, OutliersAreRemovedExceptAPinnedFundamental)
{
    auto a = std::make_unique<Analyzer>();
    a->prepare (48000);
    const double f0 = 0.2;
    auto place = [&] (int count, int off, bool pinnedFundamental) {
        a->candidateCount = count;
        // State 1 protects the fundamental from outlier removal; with state 2 it can be dropped
        // like any other partial.
        a->seeds[0].state = pinnedFundamental ? 1 : 2;
        for (int k = 1; k <= count; ++k)
        {
            auto& c = a->candidates[k - 1];
            c = candidateAt (k * f0 * std::sqrt (1.0 + 1e-4 * k * k), 0, k);
            // Taken before the shift below. The deviation is only about 0.017 cents, so the 3-cent
            // floor decides what counts as an outlier.
            c.omegaVar = std::pow (c.omega * 1e-5, 2.0);
            if (k == off)
                c.omega *= 1.02; // 34 cents: beyond five times the 3-cent floor
        }
    };

    place (5, 3, false);
    auto fit = a->fitString (0, -1);
    ASSERT_TRUE (fit.ok);
    // Dividing by 1.02 recovers the unshifted frequency, which the fit can predict this closely
    // only if the third partial was left out.
    EXPECT_NEAR (fit.predictedOmega (3), a->candidates[2].omega / 1.02, 1e-7);

    place (5, 1, true);
    fit = a->fitString (0, -1);
    ASSERT_TRUE (fit.ok);
    EXPECT_GT (std::abs (fit.predictedOmega (2) - 2 * f0 * std::sqrt (1.0004)), 1e-6); // dragged by k = 1

    // Excluding a candidate keeps it from vouching for itself.
    place (5, 0, false);
    a->candidates[3].omega *= 1.01;
    // The second argument is a candidate index, with -1 excluding none; index 3 is the fourth
    // harmonic.
    fit = a->fitString (0, 3);
    EXPECT_NEAR (fit.predictedOmega (4), a->candidates[3].omega / 1.01, 1e-7);
}
