// A stereo delay whose second channel would repeat the first (the same input into lines
// that hold the same, with no offset and the one unity tap) runs the first channel's loop
// only and copies it. It must put out, bit for bit, what running both loops puts out:
// across pieces where the channels part and meet again, silence, mono pieces and pieces
// with no channels, an offset and a panned tap switched on and off, a time glide, the
// switch and a clear.
#include "chain/Delay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

using tonewell::dsp::Delay;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 64;

enum class Input
{
    same,    // both channels carry one guitar-like signal
    parted,  // the right channel is another signal
    silence, // zeros on both
    mono,    // a one-channel piece
    none     // no channels: only time passes
};

enum class Change
{
    nothing,
    offset,    // a 9 ms offset glides in
    noOffset,  // and back to none
    pannedTap, // a second tap, panned
    plainTap,  // the second tap silent again
    time,      // a longer time, gliding
    off,       // the loop input closes (the echoes ring on)
    on,
    clear
};

struct Segment
{
    Input input;
    Change change;
    int pieces;
};

struct Case
{
    const char* name;
    std::vector<Segment> segments;
};

void PrintTo (const Case& c, std::ostream* out)
{
    *out << c.name;
}

std::vector<uint32_t> bitsOf (const std::vector<float>& x)
{
    std::vector<uint32_t> bits (x.size());
    std::memcpy (bits.data(), x.data(), x.size() * sizeof (float));
    return bits;
}

struct Run
{
    std::vector<std::vector<float>> out { 2 };
    int sharedPieces = 0;
};

// Both outputs of one run of the case, every sample, and how many pieces were shared.
Run play (const Case& c, bool share)
{
    Delay delay;
    delay.shareEqualChannels (share);
    delay.prepare (rate, block, 2);
    delay.setTime (30.0f); // the echoes come back within a few pieces
    delay.setFeedback (0.6f);
    delay.setDark (0.3f);
    delay.setMix (0.5f);
    std::mt19937 random (11);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    Run run;
    std::vector<float> left (block), right (block);
    bool enabled = true;
    long long sample = 0;
    for (const auto& segment : c.segments)
    {
        switch (segment.change)
        {
            case Change::nothing: break;
            case Change::offset: delay.setOffset (9.0f); break;
            case Change::noOffset: delay.setOffset (0.0f); break;
            case Change::pannedTap: delay.setTap (1, { 0.5f, 0.7f, -0.6f }); break;
            case Change::plainTap: delay.setTap (1, { 0.5f, 0.0f, 0.0f }); break;
            case Change::time: delay.setTime (55.0f); break;
            case Change::off: enabled = false; break;
            case Change::on: enabled = true; break;
            case Change::clear: delay.clear(); break;
        }
        for (int p = 0; p < segment.pieces; ++p)
        {
            for (int i = 0; i < block; ++i, ++sample)
            {
                const double t = static_cast<double> (sample) / rate;
                const float guitar = static_cast<float> (0.4 * std::sin (2.0 * M_PI * 147.0 * t) * std::exp (-3.0 * std::fmod (t, 0.5)));
                left[static_cast<size_t> (i)] = segment.input == Input::silence ? 0.0f : guitar;
                right[static_cast<size_t> (i)] = segment.input == Input::parted ? 0.3f * noise (random) : left[static_cast<size_t> (i)];
            }
            float* channels[] = { left.data(), right.data() };
            const int count = segment.input == Input::none ? 0 : (segment.input == Input::mono ? 1 : 2);
            delay.process (channels, count, block, enabled);
            run.sharedPieces += delay.lastPieceShared() ? 1 : 0;
            run.out[0].insert (run.out[0].end(), left.begin(), left.end());
            run.out[1].insert (run.out[1].end(), right.begin(), right.end());
        }
    }
    return run;
}

class DelayShare : public testing::TestWithParam<Case>
{
};
} // namespace

TEST_P (DelayShare, PutsOutWhatBothLoopsPutOut)
{
    const auto shared = play (GetParam(), true);
    const auto both = play (GetParam(), false);
    EXPECT_EQ (bitsOf (shared.out[0]), bitsOf (both.out[0]));
    EXPECT_EQ (bitsOf (shared.out[1]), bitsOf (both.out[1]));
    // Both runs must differ in what they did, or the comparison proves nothing.
    EXPECT_GT (shared.sharedPieces, 0);
    EXPECT_EQ (both.sharedPieces, 0);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, DelayShare,
    testing::Values (
        Case { "same all along, through a time glide, the switch and silence",
               { { Input::same, Change::nothing, 40 }, { Input::same, Change::time, 40 }, { Input::same, Change::off, 30 },
                 { Input::same, Change::on, 20 }, { Input::silence, Change::nothing, 800 }, { Input::same, Change::nothing, 30 } } },
        Case { "parting and meeting again, then a clear brings them back in step",
               { { Input::same, Change::nothing, 30 }, { Input::parted, Change::nothing, 5 }, { Input::same, Change::nothing, 60 },
                 { Input::same, Change::clear, 40 }, { Input::parted, Change::nothing, 1 }, { Input::same, Change::nothing, 40 } } },
        Case { "an offset and a panned tap switched on and off",
               { { Input::same, Change::offset, 40 }, { Input::same, Change::noOffset, 60 }, { Input::same, Change::pannedTap, 40 },
                 { Input::same, Change::plainTap, 60 }, { Input::same, Change::clear, 40 } } },
        Case { "mono pieces and pieces without channels in between",
               { { Input::same, Change::nothing, 20 }, { Input::mono, Change::nothing, 10 }, { Input::same, Change::nothing, 30 },
                 { Input::none, Change::nothing, 10 }, { Input::same, Change::nothing, 30 }, { Input::same, Change::clear, 10 },
                 { Input::none, Change::nothing, 5 }, { Input::same, Change::nothing, 30 } } }));
