/*
 * Checks the real FFT by round trips, known spectra, convolution against a direct sum, and use
 * from several threads. A transform is usable after setup succeeds for a size; forward then fills
 * a spectrum of n floats, multiplyAccumulate adds a product of two spectra to a third, and inverse
 * returns to time samples. Comparisons with computed or original signals allow a rounding
 * tolerance, while comparisons between instances of one size ask for identical floats.
 */
#include "chain/RealFft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <vector>

using tonewell::dsp::AlignedFloats;
using tonewell::dsp::RealFft;

namespace
{
// The same n and seed give the same block, so a failure can be repeated and no random state is
// shared between threads.
AlignedFloats randomBlock (int n, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    AlignedFloats block ((size_t) n);
    for (auto& x : block)
        x = dist (rng);
    return block;
}

float maxAbsDifference (const float* a, const float* b, int n)
{
    float worst = 0.0f;
    for (int i = 0; i < n; ++i)
        worst = std::max (worst, std::fabs (a[i] - b[i]));
    return worst;
}
} // namespace

TEST (RealFft, SetupAcceptsOnlyPowersOfTwoInRange)
{
    // 16 is a power of two but below the smallest size, 48 lies in range but is no power of two,
    // and 1 << 27 is a power of two that is too large. A refused size must also read back as 0.
    struct Case { int n; bool ok; };
    for (auto c : { Case { 16, false }, Case { 48, false }, Case { 0, false }, Case { -64, false },
                    Case { 32, true }, Case { 4096, true }, Case { 1 << 27, false } })
    {
        RealFft fft;
        EXPECT_EQ (fft.setup (c.n), c.ok) << c.n;
        EXPECT_EQ (fft.size(), c.ok ? c.n : 0) << c.n;
    }
}

TEST (RealFft, FailedSetupLeavesTheObjectReleasedAndTransformsDoNothing)
{
    // The first setup succeeds so that the failing one has something to release. If the plans for
    // 256 survived, the calls below would overwrite the 7s and 3s, which serve as markers in
    // buffers of that size.
    RealFft fft;
    ASSERT_TRUE (fft.setup (256));
    EXPECT_FALSE (fft.setup (48));
    EXPECT_EQ (fft.size(), 0);

    AlignedFloats in (256, 1.0f), out (256, 7.0f), acc (256, 3.0f);
    fft.forward (in.data(), out.data());
    fft.inverse (in.data(), out.data());
    fft.multiplyAccumulate (in.data(), in.data(), acc.data());
    for (int i = 0; i < 256; ++i)
    {
        EXPECT_EQ (out[(size_t) i], 7.0f);
        EXPECT_EQ (acc[(size_t) i], 3.0f);
    }
}

TEST (RealFft, InverseOfForwardGivesTheBlockBackAndLeavesTheInputAlone)
{
    for (int n : { 32, 256, 4096, 65536 })
    {
        RealFft fft;
        ASSERT_TRUE (fft.setup (n));
        const auto x = randomBlock (n, (unsigned) n);
        auto input = x;
        AlignedFloats spectrum ((size_t) n), back ((size_t) n);
        fft.forward (input.data(), spectrum.data());
        EXPECT_EQ (input, x) << "forward wrote into its input, n = " << n;
        fft.inverse (spectrum.data(), back.data());
        // The inverse carries the 1 / n scaling, so nothing is divided here. The tolerance grows
        // with the number of halvings of the block: 1.6e-5 for 256 and 3.2e-5 for 65536.
        EXPECT_LT (maxAbsDifference (back.data(), x.data(), n), 2e-6f * std::log2 ((float) n)) << n;
    }
}

TEST (RealFft, KnownSpectraLandInTheDocumentedLayout)
{
    constexpr int n = 64;
    constexpr int half = n / 2;
    const double pi = 3.14159265358979323846;
    RealFft fft;
    ASSERT_TRUE (fft.setup (n));

    struct Case
    {
        const char* name;
        std::function<double (int)> signal;
        std::vector<std::pair<int, float>> expected; // index, value; every other entry 0
    };
    // Together these pin the packing: real parts of bins 0 to n / 2 at indices 0 to 32, and the
    // imaginary part of bin k at half + k. The sine in bin 5 therefore lands at 37 with -32, which
    // also fixes the sign of the transform, and the constant's 64 shows that forward is unscaled.
    const std::vector<Case> cases {
        { "constant", [] (int) { return 1.0; }, { { 0, (float) n } } },
        { "alternating", [] (int i) { return i % 2 == 0 ? 1.0 : -1.0; }, { { half, (float) n } } },
        { "cosine bin 3", [&] (int i) { return std::cos (2.0 * pi * 3 * i / n); }, { { 3, (float) half } } },
        { "sine bin 5", [&] (int i) { return std::sin (2.0 * pi * 5 * i / n); }, { { half + 5, -(float) half } } },
    };

    for (const auto& c : cases)
    {
        AlignedFloats time (n), spectrum (n);
        for (int i = 0; i < n; ++i)
            time[(size_t) i] = (float) c.signal (i);
        fft.forward (time.data(), spectrum.data());
        std::vector<float> expected (n, 0.0f);
        for (auto [index, value] : c.expected)
            expected[(size_t) index] = value;
        for (int k = 0; k < n; ++k)
            EXPECT_NEAR (spectrum[(size_t) k], expected[(size_t) k], 1e-4) << c.name << " index " << k;
    }
}

TEST (RealFft, MultiplyAccumulateThenInverseIsCircularConvolutionPlusTheAccumulator)
{
    constexpr int n = 512;
    RealFft fft;
    ASSERT_TRUE (fft.setup (n));
    const auto a = randomBlock (n, 1), b = randomBlock (n, 2), c = randomBlock (n, 3);

    AlignedFloats sa (n), sb (n), acc (n), result (n);
    fft.forward (a.data(), sa.data());
    fft.forward (b.data(), sb.data());
    fft.forward (c.data(), acc.data());
    fft.multiplyAccumulate (sa.data(), sb.data(), acc.data());
    fft.inverse (acc.data(), result.data());

    float worst = 0.0f;
    // The transform is linear, so the inverse of A * B + C must equal the wrapped convolution of a
    // and b plus c. Adding n before the remainder keeps the index from going negative: i = 0, k =
    // 1 reads b[511]. The reference is summed in double to keep its own rounding small.
    for (int i = 0; i < n; ++i)
    {
        double expected = c[(size_t) i];
        for (int k = 0; k < n; ++k)
            expected += (double) a[(size_t) k] * b[(size_t) ((i - k + n) % n)];
        worst = std::max (worst, (float) std::fabs (result[(size_t) i] - expected));
    }
    EXPECT_LT (worst, 2e-5f);
}

TEST (RealFft, InstancesCanBeSetUpFromSeveralThreadsAtOnce)
{
    std::vector<std::thread> threads;
    // Starting at 1 makes a thread that returns early on a failed setup fail the final check, as
    // its entry is never overwritten. Each thread writes its own element, and the vector is read
    // after the joins.
    std::vector<float> errors (8, 1.0f);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back ([t, &errors] {
            float worst = 0.0f;
            for (int round = 0; round < 20; ++round)
            {
                // Sizes run from 64 to 2048 and shift with the thread number, so threads 0 and 6
                // set up the same size in the same round while others use different ones.
                const int n = 64 << ((t + round) % 6);
                RealFft fft;
                if (! fft.setup (n))
                    return;
                const auto x = randomBlock (n, (unsigned) (t * 100 + round));
                AlignedFloats spectrum ((size_t) n), back ((size_t) n);
                fft.forward (x.data(), spectrum.data());
                fft.inverse (spectrum.data(), back.data());
                worst = std::max (worst, maxAbsDifference (back.data(), x.data(), n));
            }
            errors[(size_t) t] = worst;
        });
    for (auto& thread : threads)
        thread.join();
    for (float e : errors)
        EXPECT_LT (e, 1e-5f);
}

// Instances of one size run one set of plans: they transform alike, one let go leaves the
// other working, a size of its own gets plans of its own, and plans let go by everyone
// are made again. Each instance still has its own buffers: an unaligned input goes
// through the instance's copy.
TEST (RealFft, InstancesOfOneSizeShareOnePlanAndOutliveEachOther)
{
    constexpr int n = 4096;
    const auto x = randomBlock (n, 3);
    AlignedFloats unaligned ((size_t) n + 1);
    std::copy (x.begin(), x.end(), unaligned.begin() + 1);
    AlignedFloats expected ((size_t) n), spectrum ((size_t) n), back ((size_t) n);
    {
        // The scope ends this instance before the next ones are set up, so the reference comes
        // from plans that no instance holds any longer.
        RealFft alone;
        ASSERT_TRUE (alone.setup (n));
        alone.forward (x.data(), expected.data());
    }

    // Held by pointer so that it can be destroyed midway while second, set up after it, goes on
    // transforming.
    auto first = std::make_unique<RealFft>();
    RealFft second, other;
    ASSERT_TRUE (first->setup (n));
    ASSERT_TRUE (second.setup (n));
    ASSERT_TRUE (other.setup (n / 2));
    EXPECT_TRUE (first->sharesPlansWith (second));
    EXPECT_FALSE (first->sharesPlansWith (other));

    first->forward (x.data(), spectrum.data());
    EXPECT_EQ (spectrum, expected);
    first.reset();
    second.forward (unaligned.data() + 1, spectrum.data());
    EXPECT_EQ (spectrum, expected);
    second.inverse (spectrum.data(), back.data());
    EXPECT_LT (maxAbsDifference (back.data(), x.data(), n), 2e-5f);

    // The remaining live instance has size n / 2, so after this release nobody holds plans for n
    // and the next setup has to make them anew.
    second.release();
    RealFft again;
    ASSERT_TRUE (again.setup (n));
    again.forward (x.data(), spectrum.data());
    EXPECT_EQ (spectrum, expected);
}

// Several threads run one size's shared plans at once, each on its own buffers, as the
// audio threads of several instances do: each gets what it gets alone.
TEST (RealFft, SharedPlansRunOnSeveralThreadsAtOnce)
{
    constexpr int n = 2048;
    constexpr int threadCount = 4;
    std::vector<AlignedFloats> inputs, expected;
    for (int t = 0; t < threadCount; ++t)
    {
        inputs.push_back (randomBlock (n, (unsigned) (40 + t)));
        RealFft alone;
        ASSERT_TRUE (alone.setup (n));
        expected.emplace_back ((size_t) n);
        alone.forward (inputs.back().data(), expected.back().data());
    }
    // Setup is finished for all instances before a thread starts, so the threads exercise
    // concurrent transforms alone.
    std::vector<RealFft> ffts (threadCount);
    for (auto& fft : ffts)
        ASSERT_TRUE (fft.setup (n));
    ASSERT_TRUE (ffts[0].sharesPlansWith (ffts[threadCount - 1]));

    // Mismatches are counted per thread and checked after the joins, which keeps the assertions on
    // the main thread. A single differing float counts the whole round as a mismatch.
    std::vector<int> mismatches (threadCount, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back ([&, t] {
            AlignedFloats spectrum ((size_t) n);
            for (int round = 0; round < 200; ++round)
            {
                ffts[(size_t) t].forward (inputs[(size_t) t].data(), spectrum.data());
                mismatches[(size_t) t] += spectrum == expected[(size_t) t] ? 0 : 1;
            }
        });
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < threadCount; ++t)
        EXPECT_EQ (mismatches[(size_t) t], 0) << "thread " << t;
}

// Allocates about a gigabyte: run by hand with --gtest_also_run_disabled_tests.
TEST (RealFft, DISABLED_LargestSizeSetsUp)
{
    // The upper limit is inclusive: maxSize itself must be accepted.
    RealFft fft;
    EXPECT_TRUE (fft.setup (RealFft::maxSize));
    EXPECT_EQ (fft.size(), RealFft::maxSize);
}
