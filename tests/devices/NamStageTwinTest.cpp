// A stereo capture stage that runs one network for two identical inputs puts out, bit for
// bit, what two mono stages side by side do, however the inputs part and meet, fall
// silent, turn mono or stop; and it allocates nothing while it hands the second network
// the first's state.
#include "devices/NamStage.h"

#include "AllocationCounter.h"
#include "DeviceFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using vardo::nam::NamStage;
using namespace devices_test;

constexpr int block = 64;

enum class Input
{
    same,    // one guitar on both channels
    parted,  // a second guitar on the right
    silence, // zeros on both channels
    mono,    // a mono piece: the left channel only
    stopped  // no channels: the networks drain
};

struct Segment
{
    Input input;
    int pieces;
};

struct Case
{
    const char* name;
    std::vector<Segment> segments;
    bool expectsShared;
};

struct Model
{
    const char* file;
    double rate;
};

// A plucked note every 4,000 samples with a little of its octave; the two guitars differ
// in pitch and start.
float guitar (int t, double hz, int offset)
{
    const int inNote = (t + offset) % 4000;
    const double s = inNote / 48000.0;
    const double tone = std::sin (6.283185307179586 * hz * s) + 0.3 * std::sin (12.566370614359172 * hz * s);
    return static_cast<float> (0.3 * std::exp (-8.0 * s) * tone);
}

NamStage::PreparedPtr build (const Model& model, int channels)
{
    return NamStage::prepareModel (modelBytes (model.file), model.rate, block, 0.0f, channels, NamStage::Warm::Full);
}

// Two mono stages, one per channel: a channel left out of a mono piece drains.
struct SideBySide
{
    NamStage sides[2];

    explicit SideBySide (const Model& model)
    {
        for (auto& side : sides)
        {
            side.prepare (model.rate, block, 1);
            EXPECT_TRUE (side.install (build (model, 1)));
        }
    }

    void process (float* const* channels, int count)
    {
        for (int c = 0; c < 2; ++c)
        {
            float* one[] = { channels[c] };
            EXPECT_TRUE (sides[c].process (one, c < count ? 1 : 0, block, true));
        }
    }
};

class NamStageTwinExactness : public ::testing::TestWithParam<std::tuple<Model, Case>>
{
};
} // namespace

TEST_P (NamStageTwinExactness, PutsOutWhatTwoStagesDo)
{
    const auto& [model, c] = GetParam();
    NamStage stage;
    stage.prepare (model.rate, block, 2);
    ASSERT_TRUE (stage.install (build (model, 2)));
    SideBySide reference (model);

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
                const bool quiet = segment.input == Input::silence || segment.input == Input::stopped;
                const auto k = static_cast<std::size_t> (i);
                left[k] = quiet ? 0.0f : guitar (t + i, 110.0, 0);
                right[k] = segment.input == Input::parted ? guitar (t + i, 165.0, 1700) : left[k];
            }
            auto refLeft = left, refRight = right;
            float* ours[] = { left.data(), right.data() };
            float* theirs[] = { refLeft.data(), refRight.data() };
            const int count = segment.input == Input::stopped ? 0 : (segment.input == Input::mono ? 1 : 2);

            std::size_t allocations = 0;
            {
                const tonewell::test::AllocationCounter counter;
                ASSERT_TRUE (stage.process (ours, count, block, true));
                allocations = counter.allocations();
            }
            ASSERT_EQ (allocations, 0u) << "segment " << segmentIndex << ", piece " << piece;
            reference.process (theirs, count);
            shared += stage.lastBlockShared() ? 1 : 0;

            for (int ch = 0; ch < count; ++ch)
                ASSERT_EQ (std::memcmp (ours[ch], theirs[ch], sizeof (float) * block), 0)
                    << (ch == 0 ? "left" : "right") << " differs in segment " << segmentIndex << ", piece " << piece;
        }
        ++segmentIndex;
    }
    // The saving is there where it should be (and nowhere the two could differ).
    EXPECT_EQ (shared > 0, c.expectsShared) << shared << " pieces shared";
}

INSTANTIATE_TEST_SUITE_P (
    Pieces, NamStageTwinExactness,
    ::testing::Combine (
        ::testing::Values (Model { "wavenet_a1_standard", 48000.0 }, Model { "wavenet_a1_standard", 44100.0 },
                           Model { "wavenet_lstm_cond", 48000.0 }, Model { "wavenet_posthead", 48000.0 },
                           Model { "convnet_bn", 44100.0 }, Model { "lstm_2layer", 48000.0 },
                           Model { "lstm", 44100.0 }, Model { "linear_fft", 48000.0 },
                           Model { "slimmable_container", 48000.0 }, Model { "slimmable_wavenet", 48000.0 }),
        ::testing::Values (
            Case { "identical", { { Input::same, 300 } }, true },
            Case { "parting_and_meeting", { { Input::same, 200 }, { Input::parted, 100 }, { Input::same, 200 } }, true },
            Case { "silence_between_notes",
                   { { Input::same, 100 }, { Input::silence, 200 }, { Input::same, 100 }, { Input::parted, 60 } }, true },
            Case { "stopped_then_parted", { { Input::same, 150 }, { Input::stopped, 200 }, { Input::parted, 60 } }, true },
            Case { "mono_pieces", { { Input::mono, 50 }, { Input::same, 200 }, { Input::mono, 30 }, { Input::same, 100 } },
                   false },
            Case { "shared_then_mono", { { Input::same, 150 }, { Input::mono, 100 }, { Input::parted, 60 } }, true },
            Case { "different_from_the_start", { { Input::parted, 100 }, { Input::same, 150 } }, false })),
    [] (const ::testing::TestParamInfo<std::tuple<Model, Case>>& info) {
        const Model& model = std::get<0> (info.param);
        return std::string (model.file) + "_" + std::to_string (static_cast<int> (model.rate)) + "_"
               + std::get<1> (info.param).name;
    });
