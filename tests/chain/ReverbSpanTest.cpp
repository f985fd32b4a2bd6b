// The reverb's tank runs over spans of samples (combs in lanes, all-passes over the span)
// instead of one sample at a time; the output and the wet feed must stay exactly those of
// the per-sample reverb kept in reference/ReferenceReverb, at rates where the span is cut
// short by the lines, at blocks longer and shorter than a span, mono and stereo, through
// glides started mid-stream, the switch off and on, and a non-finite input.
#include "chain/Reverb.h"
#include "reference/ReferenceReverb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using tonewell::dsp::Reverb;
using tonewell::test::ReferenceReverb;

namespace
{
struct Case
{
    double rate;
    int block;
    int channels;
    int type;
};

// Bit patterns, so a sign of zero or a NaN counts as it is.
std::vector<uint32_t> bitsOf (const float* x, int n)
{
    std::vector<uint32_t> bits (static_cast<size_t> (n));
    std::memcpy (bits.data(), x, bits.size() * sizeof (float));
    return bits;
}

template <typename R>
void configure (R& r, int type, float decay, float predelayMs, float mix)
{
    r.setType (type);
    r.setMix (mix);
    r.setDecay (decay);
    r.setPredelay (predelayMs);
    r.setLowCut (150.0f);
}
} // namespace

TEST (Reverb, TankOverSpansMatchesThePerSampleReverbBitForBit)
{
    const Case cases[] = {
        { 48000.0, 64, 2, 1 },  { 48000.0, 8192, 2, 2 }, { 44100.0, 37, 1, 3 }, { 96000.0, 1000, 2, Reverb::modulatedType },
        { 1000.0, 50, 2, 0 },   { 3000.0, 7, 1, 4 },     { 192000.0, 256, 2, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, block " << c.block << ", " << c.channels << " ch, type " << c.type);
        const int total = static_cast<int> (c.rate * 1.5) + 3 * c.block;
        std::mt19937 random (7);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        std::vector<float> left (static_cast<size_t> (total)), right (left.size());
        for (int i = 0; i < total; ++i)
        {
            const double t = i / c.rate;
            left[static_cast<size_t> (i)] = static_cast<float> (0.6 * std::sin (2.0 * M_PI * 220.0 * t) * std::exp (-2.0 * t));
            right[static_cast<size_t> (i)] = 0.3f * noise (random);
        }
        // A NaN late on: both must drop it at the tank's input the same way.
        left[static_cast<size_t> (total - 2 * c.block + 3)] = std::numeric_limits<float>::quiet_NaN();

        Reverb now;
        ReferenceReverb before;
        ASSERT_TRUE (now.prepare (c.block, c.channels, c.rate));
        ASSERT_TRUE (before.prepare (c.block, c.channels, c.rate));
        configure (now, c.type, 1.3f, 12.0f, 0.4f);
        configure (before, c.type, 1.3f, 12.0f, 0.4f);
        auto l = left, r = right, lr = left, rr = right;
        int pieces = 0;
        for (int pos = 0; pos < total; pos += c.block, ++pieces)
        {
            const int n = std::min (c.block, total - pos);
            if (pieces == 3)
            {
                // Glides of damping, feedback and the wet gains start here, mid-stream.
                configure (now, (c.type + 2) % Reverb::typeCount, 0.6f, 30.0f, 0.7f);
                configure (before, (c.type + 2) % Reverb::typeCount, 0.6f, 30.0f, 0.7f);
            }
            const bool enabled = pieces % 9 != 5;
            float* a[] = { l.data() + pos, r.data() + pos };
            float* b[] = { lr.data() + pos, rr.data() + pos };
            now.process (a, c.channels, n, enabled);
            before.process (b, c.channels, n, enabled);
            ASSERT_EQ (now.wetSampleCount(), before.wetSampleCount()) << "at " << pos;
            for (int ch = 0; ch < c.channels; ++ch)
                ASSERT_EQ (bitsOf (now.wetOutput (ch), now.wetSampleCount()), bitsOf (before.wetOutput (ch), before.wetSampleCount()))
                    << "channel " << ch << " at " << pos;
        }
        EXPECT_EQ (bitsOf (l.data(), total), bitsOf (lr.data(), total));
        EXPECT_EQ (bitsOf (r.data(), total), bitsOf (rr.data(), total));
    }
}
