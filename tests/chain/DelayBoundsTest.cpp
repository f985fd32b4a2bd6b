// The delay's line reads stay inside its lines. This program also runs built with the
// address sanitizer (tests/chain/effects.cmake), where a read past a line fails it.
#include "chain/Delay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using tonewell::dsp::Delay;

// A 220 Hz tone, the same on both channels, through the delay in blocks of 128; `offsetAt`
// gives the offset in ms for the block starting at sample i.
template <typename OffsetAt>
std::vector<float> runStereo (Delay& delay, int samples, OffsetAt offsetAt)
{
    std::vector<float> left (128), right (128), out;
    for (int start = 0; start < samples; start += 128)
    {
        delay.setOffset (offsetAt (start));
        for (int i = 0; i < 128; ++i)
            left[static_cast<size_t> (i)] = right[static_cast<size_t> (i)] =
                static_cast<float> (0.5 * std::sin (2.0 * 3.141592653589793 * 220.0 * (start + i) / 48000.0));
        float* channels[] = { left.data(), right.data() };
        delay.process (channels, 2, 128, true);
        out.insert (out.end(), right.begin(), right.end());
    }
    return out;
}

// The offset glides back to 0 on a 30 ms time constant. For thousands of samples on the
// way, the held-back side's read position is a sliver below the write position, and at
// the write position 0 that sliver wrapped to the end of the line: one float past it.
// Once the glide has settled, that side sounds exactly like a delay never offset.
TEST (DelayBounds, OffsetGlidingBackToZeroReadsInsideTheLines)
{
    for (const float offsetMs : { 10.0f, 31.0f, 0.4f })
    {
        Delay glided, plain;
        for (auto* d : { &glided, &plain })
        {
            d->setTime (120.0f);
            d->setFeedback (0.5f);
            d->setMix (1.0f);
            ASSERT_TRUE (d->prepare (48000.0, 128, 2));
        }
        const int samples = 3 * 48000;
        const auto heard = runStereo (glided, samples, [&] (int start) { return start < 24000 ? offsetMs : 0.0f; });
        const auto reference = runStereo (plain, samples, [] (int) { return 0.0f; });

        float worst = 0.0f;
        for (int i = 0; i < samples; ++i)
        {
            ASSERT_TRUE (std::isfinite (heard[static_cast<size_t> (i)])) << offsetMs << " ms, sample " << i;
            if (i >= 2 * 48000)
                worst = std::max (worst, std::fabs (heard[static_cast<size_t> (i)] - reference[static_cast<size_t> (i)]));
        }
        EXPECT_LT (worst, 1e-3f) << offsetMs << " ms";
        EXPECT_NEAR (glided.currentOffsetMs(), 0.0f, 1e-6f);
    }
}
} // namespace
