// The oversampling FIR's AVX2 path against its plain path: the same samples, bit for bit,
// for the designs the drive and the limiter use and a few odd ones, and through the drive.
#include "chain/Drive.h"
#include "chain/OversamplingFir.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using tonewell::dsp::Drive;
using tonewell::dsp::OversamplingFir;

namespace
{
// The fixed seed gives both paths the same input, which a sample-exact comparison needs.
std::vector<float> noise (int n, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> d (-1.0f, 1.0f);
    std::vector<float> x (static_cast<size_t> (n));
    for (auto& v : x)
        v = d (random);
    return x;
}

// Selects the path for the lifetime of a scope. The switch is static, so it affects filters inside
// other objects as well, such as the one in the drive.
struct PlainPathOnly
{
    explicit PlainPathOnly (bool on) { OversamplingFir::usePlainPathOnly (on); }
    // Resets to false rather than to the earlier setting, so an inner guard would end the effect
    // of an outer one. Being a destructor, it also runs when a test returns early.
    ~PlainPathOnly() { OversamplingFir::usePlainPathOnly (false); }
};

struct Design
{
    int factor, channels, tapsPerPhase;
};

// Two streams through upsample and back down in uneven blocks, from 1 sample to more than
// the vector path takes in one go; both outputs per stream.
std::vector<std::vector<float>> roundTrip (const Design& d, bool plain)
{
    // Comes before the filter, so the choice already holds during design and until the filter is
    // gone.
    const PlainPathOnly path (plain);
    OversamplingFir fir;
    EXPECT_TRUE (fir.design (d.factor, d.channels, d.tapsPerPhase));
    const int total = 6000;
    const auto a = noise (total, 1), b = noise (total, 2);
    std::vector<std::vector<float>> out (4);
    // The buffers start at zero, so a stream that a one-channel design leaves alone compares equal
    // in both runs. 700 base samples are enough for the largest block below.
    std::vector<float> upA (static_cast<size_t> (700 * d.factor)), upB (upA.size()), downA (700), downB (700);
    // The block sizes run 1, 38, 75 and so on up to 630; the next would be 667 but is cut to the
    // 321 samples left.
    for (int start = 0, n = 1; start < total; start += n, n = n % 640 + 37)
    {
        n = std::min (n, total - start);
        const float* in[] = { a.data() + start, b.data() + start };
        float* up[] = { upA.data(), upB.data() };
        fir.upsample (in, 2, n, up);
        const float* oversampled[] = { upA.data(), upB.data() };
        float* down[] = { downA.data(), downB.data() };
        fir.downsample (oversampled, 2, n, down);
        out[0].insert (out[0].end(), upA.begin(), upA.begin() + n * d.factor);
        out[1].insert (out[1].end(), upB.begin(), upB.begin() + n * d.factor);
        out[2].insert (out[2].end(), downA.begin(), downA.begin() + n);
        out[3].insert (out[3].end(), downB.begin(), downB.begin() + n);
    }
    return out;
}
} // namespace

TEST (OversamplingFirPaths, VectorPathMatchesThePlainPathBitForBit)
{
    // Without a vector path both runs would take the plain one, and their equality would prove
    // nothing.
    if (! OversamplingFir::hasVectorPath())
        GTEST_SKIP() << "no AVX2 on this processor";
    // Besides powers of two, the list has 5 and 7 taps per phase, which do not fill whole vectors
    // of four or eight floats, and a factor of 64 with very short phases.
    for (const Design& d : { Design { 8, 2, 64 }, Design { 4, 2, 64 }, Design { 2, 2, 64 }, Design { 4, 2, 16 },
                             Design { 3, 2, 5 }, Design { 5, 1, 7 }, Design { 64, 2, 4 } })
    {
        SCOPED_TRACE (testing::Message() << "L " << d.factor << ", taps per phase " << d.tapsPerPhase);
        const auto plain = roundTrip (d, true);
        const auto vector = roundTrip (d, false);
        for (size_t i = 0; i < plain.size(); ++i)
            EXPECT_TRUE (plain[i] == vector[i]) << "output " << i;
        // Two empty outputs would also be equal, so this makes sure that something was compared.
        EXPECT_FALSE (plain[2].empty());
    }
}

TEST (OversamplingFirPaths, DriveSoundsTheSameOnBothPaths)
{
    if (! OversamplingFir::hasVectorPath())
        GTEST_SKIP() << "no AVX2 on this processor";
    for (double rate : { 48000.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        std::vector<float> outputs[2];
        // Index 0 holds the vector path's output and index 1 the plain path's. Each pass builds a
        // new Drive, so no filter history carries over.
        for (int plain = 0; plain < 2; ++plain)
        {
            const PlainPathOnly path (plain == 1);
            Drive drive;
            drive.prepare (rate);
            drive.setTargets (7.0f, 6.0f, 0.0f);
            auto x = noise (8192, 5);
            for (auto& v : x)
                v *= 0.3f;
            // The 8192 samples divide evenly into 128 blocks of 64, so no short block is needed at
            // the end.
            for (int start = 0; start < 8192; start += 64)
                drive.process (x.data() + start, 64);
            outputs[plain] = x;
        }
        EXPECT_TRUE (outputs[0] == outputs[1]);
    }
}
