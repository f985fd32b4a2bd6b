// A capture in the amp stage in "Stereo" mode: the same signal on both inputs comes out
// exactly as two separate passes would give it, and different inputs are still played
// each through its own network.
#include "processor/AmpProcessor.h"

#include "RigProcessorFixture.h"
#include "CheckoutPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tw = tonewell;

namespace
{
using tw::test::setPlain;

constexpr double rate = 48000.0;
constexpr int block = 64;
constexpr int second = 48000;

using Stereo = std::pair<std::vector<float>, std::vector<float>>;

// Plucked notes at a given pitch, so that left and right can differ audibly.
std::vector<float> notes (double hz, int n)
{
    std::vector<float> x (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
    {
        const double t = (i % (second / 4)) / rate;
        x[static_cast<size_t> (i)] = static_cast<float> (0.4 * std::exp (-6.0 * t) * std::sin (6.283185307179586 * hz * t));
    }
    return x;
}

// The rig with only the amp stage on, in "Stereo" mode, playing `model` once loaded.
std::unique_ptr<tw::AmpProcessor> stereoCaptureRig (const char* model)
{
    auto p = tw::test::ampOnlyRig (tw::rigProduct(), rate, block, { { "stereo_mode", 1.0f } });
    for (auto* parameter : p->getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (ranged->getParameterID().endsWith ("_on") && ranged->getParameterID() != "preamp_on")
                ranged->setValueNotifyingHost (0.0f);
    p->loadCapture (juce::File (tonewell::test::namFixturesDir()).getChildFile ("models").getChildFile (model));
    for (int i = 0; i < 500 && p->capturesPending() > 0; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (p->capturesPending(), 0);
    EXPECT_EQ (p->getCaptureStatus(), "");
    return p;
}

// Plays both channels in the prepared blocks, ticking the timer between blocks.
Stereo play (tw::AmpProcessor& p, const std::vector<float>& left, const std::vector<float>& right)
{
    Stereo out { std::vector<float> (left.size()), std::vector<float> (left.size()) };
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    for (size_t start = 0; start + block <= left.size(); start += block)
    {
        buffer.copyFrom (0, 0, left.data() + start, block);
        buffer.copyFrom (1, 0, right.data() + start, block);
        p.processBlock (buffer, midi);
        std::copy_n (buffer.getReadPointer (0), block, out.first.begin() + static_cast<long> (start));
        std::copy_n (buffer.getReadPointer (1), block, out.second.begin() + static_cast<long> (start));
        p.timerCallback();
    }
    return out;
}

double rms (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double> (x[i]) * x[i];
    return std::sqrt (sum / static_cast<double> (to - from));
}

class StereoCapture : public ::testing::TestWithParam<const char*>
{
};
} // namespace

// Three rigs play the same capture from the same start: one gets the low notes on both
// sides, one low left and high right, one the high notes on both sides. Two passes would
// give the first rig identical sides, leave the second rig's left untouched by its right,
// and give its right what the third rig plays.
TEST_P (StereoCapture, SameInputsMatchTwoPassesAndDifferentOnesStaySeparate)
{
    const auto low = notes (110.0, 2 * second);
    const auto high = notes (330.0, 2 * second);

    auto same = stereoCaptureRig (GetParam());
    auto apart = stereoCaptureRig (GetParam());
    auto highOnly = stereoCaptureRig (GetParam());
    const auto sameOut = play (*same, low, low);
    const auto apartOut = play (*apart, low, high);
    const auto highOut = play (*highOnly, high, high);

    ASSERT_GT (rms (sameOut.first, second, 2 * second), 0.01) << "the capture plays";
    EXPECT_TRUE (sameOut.first == sameOut.second);
    EXPECT_TRUE (apartOut.first == sameOut.first);
    EXPECT_TRUE (apartOut.second == highOut.second);
    EXPECT_TRUE (highOut.first == highOut.second);
}

// Inputs that part after a stretch of identical ones: the right side takes its own
// signal at once, without a click, and settles on what two passes give.
TEST_P (StereoCapture, InputsThatPartSettleOnTheSeparatePass)
{
    const auto low = notes (110.0, 3 * second);
    const auto high = notes (330.0, 3 * second);
    std::vector<float> right (low.begin(), low.begin() + second);
    right.insert (right.end(), high.begin() + second, high.end());

    // A pass of its own over the right input: a rig playing it on both sides, left output.
    auto parting = stereoCaptureRig (GetParam());
    auto reference = stereoCaptureRig (GetParam());
    const auto partingOut = play (*parting, low, right);
    const auto referenceOut = play (*reference, right, right);

    const auto& r = partingOut.second;
    const auto& ref = referenceOut.first;
    EXPECT_TRUE (std::equal (r.begin(), r.begin() + second, ref.begin())) << "identical up to the parting";
    ASSERT_TRUE (std::all_of (r.begin(), r.end(), [] (float v) { return std::isfinite (v); }));

    std::vector<float> difference (r.size());
    for (size_t i = 0; i < r.size(); ++i)
        difference[i] = r[i] - ref[i];
    const double level = rms (ref, second, 3 * second);
    // Right after the parting the difference is no louder than the signal itself...
    EXPECT_LT (rms (difference, second, second + 4800), 1.0 * level);
    // ...and half a second on it is gone (under -100 dB).
    const double late = rms (difference, second + second / 2, 3 * second);
    EXPECT_LT (late, level * 1e-5) << "late difference " << 20.0 * std::log10 (late / level + 1e-30) << " dB";
}

// Inputs that meet after a stretch apart: the right network still holds its own past, so
// the right side stays exactly what its own pass gives, not a copy of the left.
TEST_P (StereoCapture, InputsThatMeetKeepTheirOwnPast)
{
    const auto low = notes (110.0, 2 * second);
    const auto high = notes (330.0, 2 * second);
    std::vector<float> right (high.begin(), high.begin() + second);
    right.insert (right.end(), low.begin() + second, low.end());

    auto meeting = stereoCaptureRig (GetParam());
    auto reference = stereoCaptureRig (GetParam());
    const auto meetingOut = play (*meeting, low, right);
    const auto referenceOut = play (*reference, right, right);

    EXPECT_TRUE (meetingOut.second == referenceOut.first);
    EXPECT_FALSE (std::equal (meetingOut.second.begin() + second, meetingOut.second.begin() + second + 480,
                              meetingOut.first.begin() + second))
        << "right after meeting, the two networks' pasts still differ";
}

INSTANTIATE_TEST_SUITE_P (Models, StereoCapture, ::testing::Values ("wavenet.nam", "lstm.nam"),
                          [] (const auto& info) { return std::string (info.param).substr (0, std::string (info.param).find ('.')); });
