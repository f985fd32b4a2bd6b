#include "chain/DemoPlayback.h"

#include <gtest/gtest.h>

#include <vector>

using tonewell::dsp::DemoPlayback;

TEST (DemoPlayback, ReadsWholeFramesAtTheRateRatioAndWraps)
{
    EXPECT_DOUBLE_EQ (DemoPlayback::stepFor (44100.0, 48000.0), 0.91875);
    EXPECT_EQ (DemoPlayback::stepFor (0.0, 48000.0), 1.0);

    std::vector<float> mono { 0.0f, 1.0f, 2.0f, 3.0f, 4.0f };
    const float* loop[] = { mono.data() };
    std::vector<float> left (12), right (12);
    float* out[] = { left.data(), right.data() };

    // A mono loop reaches both channels; at 0.91875 frames per sample frame 1 repeats at
    // samples 1 and 2 (positions 0.919 and 1.838).
    const double position = DemoPlayback::play (out, 2, 12, loop, 1, 5, 0.0, 0.91875);
    EXPECT_EQ (left[0], 0.0f);
    EXPECT_EQ (left[1], 0.0f);
    EXPECT_EQ (left[2], 1.0f);
    EXPECT_EQ (right[2], 1.0f);
    EXPECT_NEAR (position, 12 * 0.91875 - 10.0, 1e-9); // wrapped twice at length 5

    // No channels: the position still moves; an empty loop plays nothing.
    EXPECT_NEAR (DemoPlayback::play (out, 0, 3, loop, 1, 5, 1.0, 1.0), 4.0, 1e-12);
    left.assign (12, 7.0f);
    EXPECT_EQ (DemoPlayback::play (out, 2, 12, loop, 1, 0, 2.5, 1.0), 2.5);
    EXPECT_EQ (left[0], 7.0f);
}
