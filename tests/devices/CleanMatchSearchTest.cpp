#include "DeviceFixtures.h"
#include "devices/CleanMatchSearch.h"
#include "devices/NamStage.h"

#include <gtest/gtest.h>

#include <complex>

using vardo::rigplayer::CleanMatchSearch;
using Complex = std::complex<double>;

namespace
{
constexpr double rate = 48000.0;

Complex allpass (double corner, double f, double fs)
{
    const double t = std::tan (M_PI * f / fs) / std::tan (M_PI * corner / fs);
    return Complex (1.0 - t * t, -2.0 * t) / (1.0 + t * t);
}

// Response of a device that delays by `lag` samples, turns phase through the given
// corners and maybe inverts.
std::vector<Complex> response (double lag, bool inverted, std::vector<double> corners = {}, double gain = 0.7)
{
    std::vector<Complex> h;
    for (const double f : CleanMatchSearch::testHz)
    {
        Complex v = std::polar (gain * (inverted ? -1.0 : 1.0), -2.0 * M_PI * f * lag / rate);
        for (const double c : corners)
            v *= allpass (c, f, rate);
        h.push_back (v);
    }
    return h;
}

// A Linear model that plays one tap of `gain` at the position that delays by `lag`.
std::vector<float> delayTaps (int length, int lag, float gain)
{
    std::vector<float> taps (static_cast<std::size_t> (length), 0.0f);
    taps[static_cast<std::size_t> (lag)] = gain; // weight i scales the input i samples back
    return taps;
}

int impulseDelay (vardo::nam::NamStage& stage)
{
    std::vector<float> x (4096, 0.0f);
    x[0] = 1.0f;
    float* channels[] = { x.data() };
    stage.process (channels, 1, 512, false);
    int peak = 0;
    for (int i = 1; i < 512; ++i)
        if (std::fabs (x[static_cast<std::size_t> (i)]) > std::fabs (x[static_cast<std::size_t> (peak)]))
            peak = i;
    return peak;
}
} // namespace

struct FitCase
{
    double lag;
    bool inverted;
    std::vector<double> corners;
};

class CleanMatchFit : public ::testing::TestWithParam<FitCase>
{
};

TEST_P (CleanMatchFit, FindsDelayPolarityAndCorners)
{
    const auto& c = GetParam();
    const auto fit = CleanMatchSearch::search (response (c.lag, c.inverted, c.corners), rate, 0, false);
    ASSERT_TRUE (fit);
    // Corners far above the test tones trade against delay, so only a pure delay has
    // one exact answer; with corners the fit must explain the phase instead.
    if (c.corners.empty())
    {
        EXPECT_EQ (fit->lagSamples, static_cast<int> (std::lround (c.lag)));
    }
    EXPECT_EQ (fit->inverted, c.inverted);
    EXPECT_EQ (fit->sampleRate, rate);
    // The found corners explain the phase as well as the true ones do.
    const auto model = response (fit->lagSamples, fit->inverted, {});
    double residual = 0.0;
    const auto truth = response (c.lag, c.inverted, c.corners);
    for (std::size_t k = 0; k < truth.size(); ++k)
    {
        Complex v = model[k];
        for (const double corner : fit->allpassHz)
            if (corner > 0.0)
                v *= allpass (corner, CleanMatchSearch::testHz[k], rate);
        residual += std::abs (std::arg (v / truth[k]));
    }
    EXPECT_LT (residual / truth.size(), 0.05);
    // Corners are stored low first, an unused one as 0 in second place.
    EXPECT_TRUE (fit->allpassHz[1] == 0.0 || fit->allpassHz[0] <= fit->allpassHz[1]);
    EXPECT_TRUE (fit->allpassHz[0] > 0.0 || fit->allpassHz[1] == 0.0);
}

INSTANTIATE_TEST_SUITE_P (Table, CleanMatchFit,
                          ::testing::Values (FitCase { 7, true, {} }, FitCase { 33, false, {} },
                                             FitCase { 3, false, { 120.0 } }, FitCase { 12, true, { 500.0 } },
                                             FitCase { 5, false, { 60.0, 400.0 } },
                                             FitCase { 180, false, {} }));

TEST (CleanMatchSearchBounds, LagRangeAndPrior)
{
    EXPECT_EQ (CleanMatchSearch::maxLagFor (30, 48000.0), 240);
    EXPECT_EQ (CleanMatchSearch::maxLagFor (300, 48000.0), 360);
    EXPECT_EQ (CleanMatchSearch::maxLagFor (0, 44100.0), 221);

    EXPECT_EQ (CleanMatchSearch::priorLag (12.0, 0.0, 96000.0), 12);
    EXPECT_EQ (CleanMatchSearch::priorLag (12.0, 48000.0, 96000.0), 24);
    EXPECT_EQ (CleanMatchSearch::priorLag (-5.0, 0.0, 48000.0), 0);
    EXPECT_EQ (CleanMatchSearch::priorLag (1e12, 0.0, 48000.0), 2147483647);
    EXPECT_EQ (CleanMatchSearch::priorLag (-1e12, 0.0, 48000.0), 0);

    // A device that lags beyond the searched range is not found there.
    const auto far = CleanMatchSearch::search (response (400, false), rate, 0, false);
    ASSERT_TRUE (far);
    EXPECT_LE (far->lagSamples, 240);
}

// A capture that already matches its description gets nothing; one whose measured
// polarity disagrees gets the prior lag with the measured polarity.
TEST (CleanMatchSearchBounds, PriorThatCannotBeBeaten)
{
    EXPECT_FALSE (CleanMatchSearch::search (response (0, false), rate, 0, false));
    EXPECT_FALSE (CleanMatchSearch::search (response (20, true), rate, 20, true));

    const auto flipped = CleanMatchSearch::search (response (20, true), rate, 20, false);
    ASSERT_TRUE (flipped);
    EXPECT_EQ (flipped->lagSamples, 20);
    EXPECT_TRUE (flipped->inverted);
    EXPECT_EQ (flipped->allpassHz[0], 0.0);
    EXPECT_EQ (flipped->allpassHz[1], 0.0);
}

TEST (CleanMatchSearchBounds, SilentDeviceGivesNoFit)
{
    EXPECT_FALSE (CleanMatchSearch::search (std::vector<Complex> (15), rate, 0, false));
    EXPECT_FALSE (CleanMatchSearch::search (response (7, false, {}, 1e-12), rate, 0, false));
}

TEST (CleanMatchMeasure, MeasuresACapturedModelThroughItsStage)
{
    const auto bytes = devices_test::jsonBytes (devices_test::linearModel (delayTaps (32, 9, -0.5f)));
    vardo::nam::NamStage probe, stage;
    for (auto* s : { &probe, &stage })
    {
        s->prepare (rate, 512);
        ASSERT_TRUE (s->loadModelFromMemory (bytes->data(), bytes->size(), 0.0f));
    }
    const int delay = impulseDelay (probe);
    EXPECT_EQ (delay, 9);

    const auto measured = CleanMatchSearch::measure (rate, 0.1, [&] (float* samples, int count)
                                                     {
                                                         float* channels[] = { samples };
                                                         return stage.process (channels, 1, count, false);
                                                     });
    ASSERT_TRUE (measured);
    for (const auto& h : *measured)
        EXPECT_NEAR (std::abs (h), 0.5, 0.01);
    const auto fit = CleanMatchSearch::search (*measured, rate, 0, false);
    ASSERT_TRUE (fit);
    EXPECT_EQ (fit->lagSamples, delay);
    EXPECT_TRUE (fit->inverted);
    EXPECT_EQ (fit->allpassHz[0], 0.0);
}

TEST (CleanMatchMeasure, AFailingCallDiscardsEveryTone)
{
    int calls = 0;
    int tonesStarted = 0;
    const auto measured = CleanMatchSearch::measure (rate, 0.1, [&] (float* samples, int)
                                                     {
                                                         if (samples[0] == 0.0f && samples[1] != 0.0f)
                                                             ++tonesStarted;
                                                         ++calls;
                                                         return tonesStarted < 9;
                                                     });
    EXPECT_FALSE (measured);
    EXPECT_EQ (tonesStarted, 9);
}
