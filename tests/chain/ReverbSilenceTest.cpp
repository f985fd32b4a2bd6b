// Silence into a reverb whose tank and lines hold nothing passes without running the tank;
// everything that moves with time still moves. The output and the wet feed must be exactly
// those of the reverb before (kept in reference/ReferenceReverb), across the gaps and after.
#include "chain/Reverb.h"
#include "reference/ReferenceReverb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using tonewell::dsp::Reverb;
using tonewell::test::ReferenceReverb;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;

template <typename R>
void configure (R& r, int type, float decay, float predelayMs)
{
    r.setType (type);
    r.setMix (0.35f);
    r.setDecay (decay);
    r.setPredelay (predelayMs);
    r.setLowCut (120.0f);
}
} // namespace

TEST (Reverb, SilenceThroughAnEmptyTankSoundsExactlyAsBefore)
{
    // A burst at the start and one at 20 s. Once the tail has died away to nothing, the
    // reverb is switched off and on, the host sends no channels for a while and then one,
    // and the type and settings change (their glides run in the silence).
    const int total = static_cast<int> (rate * 21.0);
    std::vector<float> left (static_cast<size_t> (total)), right (static_cast<size_t> (total));
    std::mt19937 random (23);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    for (int i = 0; i < total; ++i)
    {
        const int inBurst = i % static_cast<int> (rate * 20.0);
        if (inBurst < static_cast<int> (rate * 0.3))
        {
            const double t = inBurst / rate;
            left[static_cast<size_t> (i)] = static_cast<float> (0.5 * std::exp (-6.0 * t) * std::sin (2.0 * M_PI * 330.0 * t));
            right[static_cast<size_t> (i)] = 0.2f * noise (random);
        }
    }

    for (const int type : { 0, Reverb::modulatedType })
    {
        Reverb now;
        ReferenceReverb before;
        now.prepare (block, 2, rate);
        before.prepare (block, 2, rate);
        configure (now, type, 0.5f, 20.0f);
        configure (before, type, 0.5f, 20.0f);
        auto l = left, r = right, lr = left, rr = right;
        for (int pos = 0; pos + block <= total; pos += block)
        {
            const double t = pos / rate;
            const bool enabled = ! (t > 16.5 && t < 17.0);
            const int channels = (t > 17.5 && t < 17.7) ? 0 : (t > 18.0 && t < 18.5 ? 1 : 2);
            if (t > 18.8 && t < 18.81)
            {
                configure (now, type == 0 ? 2 : 4, 0.7f, 60.0f);
                configure (before, type == 0 ? 2 : 4, 0.7f, 60.0f);
            }
            float* a[] = { l.data() + pos, r.data() + pos };
            float* b[] = { lr.data() + pos, rr.data() + pos };
            now.process (a, channels, block, enabled);
            before.process (b, channels, block, enabled);
            ASSERT_EQ (now.wetSampleCount(), before.wetSampleCount()) << "type " << type << " at " << t << " s";
            for (int c = 0; c < channels; ++c)
                ASSERT_EQ (std::vector<float> (now.wetOutput (c), now.wetOutput (c) + now.wetSampleCount()),
                           std::vector<float> (before.wetOutput (c), before.wetOutput (c) + before.wetSampleCount()))
                    << "type " << type << " at " << t << " s";
        }
        EXPECT_EQ (l, lr) << "type " << type;
        EXPECT_EQ (r, rr) << "type " << type;
    }
}
