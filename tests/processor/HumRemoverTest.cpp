// The hum remover in the rig's chain: switched by the cached preference, measured through
// the whole rig, and its estimator answering the hum learner's commands on the timer.
#include "processor/AmpProcessor.h"
#include "processor/Preferences.h"

#include "RigProcessorFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <thread>
#include <vector>

namespace tw = tonewell;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 1440; // 30 ms, one timer tick

struct Hum
{
    long n = 0;
    float next()
    {
        const double t = double (n++) / rate;
        return float (0.01 * std::sin (2.0 * M_PI * 50.0 * t) + 0.005 * std::sin (2.0 * M_PI * 150.0 * t + 0.4));
    }
};

// Plays `ticks` blocks of hum, ticking the timer after each; returns the left output.
std::vector<float> play (tw::AmpProcessor& p, Hum& hum, int ticks, bool sleep = false)
{
    std::vector<float> out;
    juce::MidiBuffer midi;
    for (int t = 0; t < ticks; ++t)
    {
        juce::AudioBuffer<float> buffer (2, block);
        for (int i = 0; i < block; ++i)
        {
            const float x = hum.next();
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
        }
        p.processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
        p.timerCallback();
        if (sleep)
            std::this_thread::sleep_for (std::chrono::milliseconds (30));
    }
    return out;
}

double amplitudeAt (const std::vector<float>& x, size_t from, double hz)
{
    std::complex<double> sum;
    double weights = 0.0;
    const size_t n = x.size() - from;
    for (size_t i = 0; i < n; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (2.0 * M_PI * (double (i) + 0.5) / double (n));
        sum += w * double (x[from + i]) * std::polar (1.0, -2.0 * M_PI * hz * double (from + i) / rate);
        weights += w;
    }
    return 2.0 * std::abs (sum) / weights;
}

class RigHum : public ::testing::Test
{
protected:
    void TearDown() override
    {
        *tw::prefs::humMains (tw::rigProduct()) = 0;
    }
};

TEST_F (RigHum, TheRemoverTakesTheHumOutOfTheRig)
{
    const auto& product = tw::rigProduct();
    *tw::prefs::humMains (product) = 0;
    auto p = tw::test::ampOnlyRig (product, rate, block);
    Hum hum;
    const auto off = play (*p, hum, 70);
    const double offLevel = amplitudeAt (off, off.size() - 48000, 150.0);
    ASSERT_GT (offLevel, 1e-4);

    // Switched on while playing: the next tick hands the choice to the remover.
    *tw::prefs::humMains (product) = 1;
    const auto on = play (*p, hum, 100);
    const double onLevel = amplitudeAt (on, on.size() - 48000, 150.0);
    EXPECT_LT (20.0 * std::log10 (onLevel / offLevel), -30.0);
    EXPECT_EQ (p->getHumFilter().activeMains(), 50);
    EXPECT_FLOAT_EQ (*p->humQuietWidth(), *tw::prefs::humWidthQuiet (product));
}

TEST_F (RigHum, TheEstimatorAnswersTheLearnersCommandsOnTheTimer)
{
    const auto& product = tw::rigProduct();
    *tw::prefs::humMains (product) = 3;
    auto p = tw::test::ampOnlyRig (product, rate, block);
    Hum hum;
    play (*p, hum, 10);

    auto& learning = p->humLearning;
    learning.command = tw::dsp::HumLearning::start;
    for (int t = 0; t < 200 && learning.elapsedMs < 3000.0f; ++t)
        play (*p, hum, 1, true);
    ASSERT_GE (learning.elapsedMs, 3000.0f);
    EXPECT_GE (learning.settleMs, 0.0f);

    learning.command = tw::dsp::HumLearning::commit;
    play (*p, hum, 1);
    EXPECT_EQ (learning.sequence, 1);
    EXPECT_EQ (learning.status, 0);
    EXPECT_EQ (learning.hz, 50);
    EXPECT_TRUE (learning.found);
    EXPECT_LT (learning.elapsedMs, 0.0f);
}

// A host that prepares without a rate still gets a working, finite chain from the remover.
TEST_F (RigHum, PreparedWithoutARateStaysFinite)
{
    const auto& product = tw::rigProduct();
    *tw::prefs::humMains (product) = 1;
    auto p = tw::test::ampOnlyRig (product, 0.0, block);
    EXPECT_TRUE (std::isfinite (p->getHumFilter().enableStep()));
    Hum hum;
    const auto out = play (*p, hum, 20);
    for (float x : out)
        ASSERT_TRUE (std::isfinite (x));
}
} // namespace
