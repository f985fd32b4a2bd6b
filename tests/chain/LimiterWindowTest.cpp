// The limiter's look-ahead window indexes its ring without integer divisions, and silence
// into an emptied limiter is passed on without running it; the output must be exactly that
// of the code before (kept in reference/ReferenceLimiter).
#include "chain/Limiter.h"
#include "reference/ReferenceLimiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using tonewell::dsp::Limiter;
using tonewell::test::ReferenceLimiter;

namespace
{
// Hot drums-like bursts and a loud sine, both sides different, with the ceiling lowered and
// raised mid-run, at block sizes shorter and longer than the look-ahead; with long
// silences between bursts (in which the gain reduction dies away and the ceiling is moved)
// when `gaps` is set.
void expectTheEarlierOutput (bool gaps)
{
    constexpr double rate = 48000.0;
    const int n = static_cast<int> (rate * (gaps ? 7.0 : 0.6));
    std::vector<float> left (static_cast<size_t> (n)), right (static_cast<size_t> (n));
    std::mt19937 random (3);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    for (int i = 0; i < n; ++i)
    {
        const double t = (i % 6000) / rate;
        left[static_cast<size_t> (i)] = static_cast<float> (2.5 * std::exp (-30.0 * t) * noise (random));
        right[static_cast<size_t> (i)] = static_cast<float> (1.4 * std::sin (2.0 * M_PI * 997.0 * i / rate));
        if (gaps && (i / 24000) % 6 != 0) // 0.5 s of sound, then 2.5 s of silence
            left[static_cast<size_t> (i)] = right[static_cast<size_t> (i)] = 0.0f;
    }

    for (const int block : { 1, 17, 64, 250, 1024 })
    {
        Limiter limiter;
        ReferenceLimiter reference;
        limiter.prepare (rate, 2, block);
        reference.prepare (rate, 2, block);
        auto l = left, r = right, lr = left, rr = right;
        for (int pos = 0; pos < n; pos += block)
        {
            const int m = std::min (block, n - pos);
            const double ceiling = pos < n / 3 ? -1.0 : (pos < 2 * n / 3 ? -9.0 : (pos < 5 * n / 6 ? -3.0 : -12.0));
            limiter.setParameters ({ ceiling, 60.0 });
            reference.setParameters ({ ceiling, 60.0 });
            float* now[] = { l.data() + pos, r.data() + pos };
            float* before[] = { lr.data() + pos, rr.data() + pos };
            limiter.process (now, 2, m);
            reference.process (before, 2, m);
            ASSERT_EQ (limiter.gainReductionDb(), reference.gainReductionDb());
        }
        EXPECT_EQ (l, lr) << "block " << block;
        EXPECT_EQ (r, rr) << "block " << block;
    }
}
} // namespace

TEST (Limiter, OutputIsExactlyThatOfTheEarlierCode)
{
    expectTheEarlierOutput (false);
}

TEST (Limiter, SilenceBetweenBurstsComesOutExactlyAsBefore)
{
    expectTheEarlierOutput (true);
}
