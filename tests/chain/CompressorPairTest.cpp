// The pair of compressors that skips its second instance while both channels are the same
// must put out, bit for bit, what two instances running side by side put out: across
// pieces where the channels part and meet again, silence, mono pieces, the station's
// switch and amount changes; and it never allocates, not even when the second catches up.
#include "chain/Compressor.h"
#include "chain/CompressorPair.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using tonewell::dsp::Compressor;
using tonewell::dsp::CompressorPair;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 64;

enum class Input
{
    same,    // both channels carry one guitar-like signal
    parted,  // the right channel is another signal
    silence, // both channels are zeros
    mono     // a one-channel piece
};

enum class Switch
{
    on,
    off,       // fully off: the instances run unheard
    fadingIn,  // the station fades in over the segment
    fadingOut
};

struct Segment
{
    Input input;
    Switch station;
    double amount;
    int character;
    int pieces;
};

struct Case
{
    const char* name;
    double startAmount; // what the prepare starts from
    std::vector<Segment> segments;
    bool expectsShared;
};

void PrintTo (const Case& c, std::ostream* out)
{
    *out << c.name;
}

// What the processor did before the pair: the first instance on the left channel and,
// on stereo pieces, the second on the right, preset when it joins after mono pieces.
struct SideBySide
{
    std::array<Compressor, 2> units;
    bool secondInUse = false;

    explicit SideBySide (double startAmount)
    {
        for (auto& unit : units)
        {
            unit.prepare (rate, block);
            unit.presetAmount (startAmount);
        }
    }

    void process (float* const* channels, int count, int n, const Compressor::OnRamp& ramp, double amount, int character)
    {
        units[0].process (channels[0], n, ramp, 1, 0, amount, -30.0, 4.0, character);
        if (count > 1)
        {
            if (! secondInUse)
                units[1].presetAmount (amount);
            units[1].process (channels[1], n, ramp, 1, 0, amount, -30.0, 4.0, character);
        }
        secondInUse = count > 1;
    }
};

float guitarSample (int t, double hz, unsigned seedOffset)
{
    const int inNote = t % 9600;
    const double decay = std::exp (-3.0 * inNote / rate);
    const double tone = std::sin (2.0 * M_PI * hz * t / rate) + 0.4 * std::sin (4.0 * M_PI * hz * t / rate);
    // A little deterministic hiss, different per seed.
    const double hiss = 0.002 * std::sin (static_cast<double> ((t * 7919 + static_cast<int> (seedOffset) * 104729) % 10007));
    return static_cast<float> (0.5 * decay * tone + hiss);
}

Compressor::OnRamp rampFor (Switch station, int piece, int pieces)
{
    const float step = 1.0f / static_cast<float> (pieces);
    switch (station)
    {
        case Switch::on: return { 1.0f, 1.0f, 0, false };
        case Switch::off: return { 0.0f, 0.0f, 0, false };
        case Switch::fadingIn: return { step * static_cast<float> (piece), step * static_cast<float> (piece + 1), block, true };
        case Switch::fadingOut:
            return { 1.0f - step * static_cast<float> (piece), 1.0f - step * static_cast<float> (piece + 1), block, true };
    }
    return {};
}

class CompressorPairExactness : public ::testing::TestWithParam<Case>
{
};
} // namespace

TEST_P (CompressorPairExactness, PutsOutWhatTwoInstancesDo)
{
    const auto& c = GetParam();
    CompressorPair pair;
    pair.prepare (rate, block, c.startAmount);
    SideBySide reference (c.startAmount);

    int t = 0;
    int shared = 0;
    int segmentIndex = 0;
    for (const auto& segment : c.segments)
    {
        for (int piece = 0; piece < segment.pieces; ++piece, t += block)
        {
            std::vector<float> left (block), right (block);
            for (int i = 0; i < block; ++i)
            {
                const bool quiet = segment.input == Input::silence;
                left[static_cast<size_t> (i)] = quiet ? 0.0f : guitarSample (t + i, 196.0, 1);
                right[static_cast<size_t> (i)] = segment.input == Input::parted ? guitarSample (t + i, 247.0, 2) : left[static_cast<size_t> (i)];
            }
            auto refLeft = left, refRight = right;
            float* ours[] = { left.data(), right.data() };
            float* theirs[] = { refLeft.data(), refRight.data() };
            const int count = segment.input == Input::mono ? 1 : 2;
            const auto ramp = rampFor (segment.station, piece, segment.pieces);

            std::size_t allocations = 0;
            {
                // The catch-up copies a whole instance: into buffers of the same size.
                const tonewell::test::AllocationCounter counter;
                pair.process (ours, count, block, ramp, 1, 0, segment.amount, -30.0, 4.0, segment.character);
                allocations = counter.allocations();
            }
            ASSERT_EQ (allocations, 0u);
            reference.process (theirs, count, block, ramp, segment.amount, segment.character);
            shared += pair.lastPieceShared() ? 1 : 0;

            ASSERT_EQ (std::memcmp (left.data(), refLeft.data(), sizeof (float) * block), 0)
                << "left differs in segment " << segmentIndex << ", piece " << piece;
            if (count > 1)
            {
                ASSERT_EQ (std::memcmp (right.data(), refRight.data(), sizeof (float) * block), 0)
                    << "right differs in segment " << segmentIndex << ", piece " << piece;
            }
            ASSERT_EQ (pair.first().gainReductionDb, reference.units[0].gainReductionDb);
        }
        ++segmentIndex;
    }
    // The saving is there where it should be (and nowhere the instances could differ).
    EXPECT_EQ (shared > 0, c.expectsShared) << shared << " pieces shared";
}

INSTANTIATE_TEST_SUITE_P (
    Pieces, CompressorPairExactness,
    ::testing::Values (
        Case { "same_from_the_start", 1.0,
               { { Input::same, Switch::on, 1.0, Compressor::opto, 600 } }, true },
        Case { "parting_and_meeting_again", 1.0,
               { { Input::same, Switch::on, 1.0, Compressor::fet, 300 },
                 { Input::parted, Switch::on, 1.0, Compressor::fet, 200 },
                 { Input::same, Switch::on, 1.0, Compressor::fet, 300 } }, true },
        Case { "silence_between_notes", 0.7,
               { { Input::same, Switch::on, 0.7, Compressor::punchy, 200 },
                 { Input::silence, Switch::on, 0.7, Compressor::punchy, 300 },
                 { Input::same, Switch::on, 0.7, Compressor::punchy, 200 },
                 { Input::parted, Switch::on, 0.7, Compressor::punchy, 100 } }, true },
        Case { "unheard_then_switched_on_and_off", 1.0,
               { { Input::same, Switch::off, 1.0, Compressor::squash, 400 },
                 { Input::same, Switch::fadingIn, 1.0, Compressor::squash, 12 },
                 { Input::same, Switch::on, 1.0, Compressor::squash, 200 },
                 { Input::parted, Switch::fadingOut, 1.0, Compressor::squash, 12 },
                 { Input::parted, Switch::off, 1.0, Compressor::squash, 100 },
                 { Input::same, Switch::fadingIn, 1.0, Compressor::squash, 12 } }, true },
        Case { "amount_and_character_changes", 1.0,
               { { Input::same, Switch::on, 1.0, Compressor::smooth, 200 },
                 { Input::same, Switch::on, 0.3, Compressor::opto, 200 },
                 { Input::same, Switch::on, 0.0, Compressor::opto, 200 },
                 { Input::parted, Switch::on, 0.0, Compressor::opto, 50 },
                 { Input::parted, Switch::on, 0.8, Compressor::fet, 200 } }, true },
        Case { "mono_pieces_then_stereo", 1.0,
               { { Input::mono, Switch::on, 1.0, Compressor::opto, 100 },
                 { Input::same, Switch::on, 1.0, Compressor::opto, 300 },
                 { Input::mono, Switch::on, 1.0, Compressor::opto, 50 },
                 { Input::same, Switch::on, 1.0, Compressor::opto, 100 } }, false },
        Case { "amount_moved_before_the_first_piece", 0.5,
               { { Input::same, Switch::on, 0.9, Compressor::opto, 300 } }, false },
        Case { "parted_from_the_start", 1.0,
               { { Input::parted, Switch::on, 1.0, Compressor::opto, 200 },
                 { Input::same, Switch::on, 1.0, Compressor::opto, 200 } }, false }),
    [] (const ::testing::TestParamInfo<Case>& info) { return std::string (info.param.name); });
