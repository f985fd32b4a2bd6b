// Silence into a delay whose lines hold nothing passes without running the loop; everything
// that moves with time still moves. Against the delay before (kept in reference/ReferenceDelay,
// with its slower saturator): the reports exactly the same, the gaps exactly as silent, and
// the sound, across the gaps and after them, 100 dB below the signal away from it.
#include "chain/Delay.h"
#include "reference/DifferenceDb.h"
#include "reference/ReferenceDelay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using tonewell::dsp::Delay;
using tonewell::test::ReferenceDelay;

namespace
{
using tonewell::test::differenceDb;
constexpr double rate = 48000.0;

constexpr int block = 128;

struct EchoSetup
{
    const char* name;
    float timeMs, feedback, offsetMs;
    bool secondTap;
};

template <typename D>
void configure (D& d, const EchoSetup& s, float timeMs, float offsetMs, float tapRatio)
{
    d.setTime (timeMs);
    d.setFeedback (s.feedback);
    d.setDark (0.45f);
    d.setOffset (offsetMs);
    d.setMix (0.4f);
    if (s.secondTap)
        d.setTap (1, { tapRatio, 0.6f, -0.5f });
}
} // namespace

TEST (Delay, SilenceThroughEmptyLinesSoundsAsBefore)
{
    const EchoSetup setups[] = {
        { "plain echo", 120.0f, 0.35f, 0.0f, false },
        { "offset and two taps", 80.0f, 0.5f, -12.0f, true },
        { "single repeat", 300.0f, 0.0f, 7.0f, false },
    };
    // Two bursts of notes 16 s apart. Once the echoes have died away and the lines have
    // emptied, the time, offset and a tap are changed (they glide in the silence), the delay is
    // switched off and on, the host sends no channels for a while and then one.
    const int total = static_cast<int> (rate * 17.0);
    std::vector<float> left (static_cast<size_t> (total)), right (static_cast<size_t> (total));
    std::mt19937 random (17);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    for (int i = 0; i < total; ++i)
    {
        const int inBurst = i % static_cast<int> (rate * 16.0);
        if (inBurst < static_cast<int> (rate * 0.4))
        {
            const double t = inBurst / rate;
            left[static_cast<size_t> (i)] = static_cast<float> (0.5 * std::exp (-5.0 * t) * std::sin (2.0 * M_PI * 196.0 * t));
            right[static_cast<size_t> (i)] = 0.3f * noise (random);
        }
    }

    for (const auto& s : setups)
    {
        Delay now;
        ReferenceDelay before;
        now.prepare (rate, block, 2);
        before.prepare (rate, block, 2);
        configure (now, s, s.timeMs, s.offsetMs, 0.5f);
        configure (before, s, s.timeMs, s.offsetMs, 0.5f);
        auto l = left, r = right, lr = left, rr = right;
        for (int pos = 0; pos + block <= total; pos += block)
        {
            const double t = pos / rate;
            const bool enabled = ! (t > 12.5 && t < 13.0);
            const int channels = (t > 13.5 && t < 13.7) ? 0 : (t > 14.0 && t < 14.5 ? 1 : 2);
            if (t > 12.0 && t < 12.01)
            {
                configure (now, s, 2.0f * s.timeMs, 5.0f - s.offsetMs, 0.25f);
                configure (before, s, 2.0f * s.timeMs, 5.0f - s.offsetMs, 0.25f);
            }
            float* a[] = { l.data() + pos, r.data() + pos };
            float* b[] = { lr.data() + pos, rr.data() + pos };
            now.process (a, channels, block, enabled);
            before.process (b, channels, block, enabled);
            ASSERT_EQ (now.currentTimeMs(), before.currentTimeMs()) << s.name << " at " << t << " s";
            ASSERT_EQ (now.currentOffsetMs(), before.currentOffsetMs()) << s.name << " at " << t << " s";
            ASSERT_EQ (now.tapTimeMs (1), before.tapTimeMs (1)) << s.name << " at " << t << " s";
        }
        EXPECT_LT (differenceDb (l, lr), -100.0) << s.name;
        EXPECT_LT (differenceDb (r, rr), -100.0) << s.name;
        for (size_t i = 0; i < l.size(); ++i)
            ASSERT_TRUE (lr[i] != 0.0f || rr[i] != 0.0f || (l[i] == 0.0f && r[i] == 0.0f)) << s.name << " at sample " << i;
    }
}
