/*
 * Checks the filter that raises the sample rate by a whole factor and brings it back down. The
 * tests look first at the design itself (limits, unity gain, symmetry), then measure tones and
 * impulses sent through it. Gain and images are read with a single-frequency Fourier sum, and the
 * round trip is compared with a delayed copy of the input. A filter must be designed before use,
 * and it carries history from call to call until that is cleared.
 */
#include "chain/OversamplingFir.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numeric>
#include <tuple>
#include <vector>

using tonewell::dsp::OversamplingFir;

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double baseRate = 48000.0;

std::vector<float> sine (double hz, double rate, int length)
{
    std::vector<float> x ((size_t) length);
    for (int i = 0; i < length; ++i)
        x[(size_t) i] = (float) std::sin (2.0 * pi * hz * i / rate);
    return x;
}

// Amplitude of the component at `hz` over samples [from, from + count); exact for
// frequencies on the analysis grid.
double amplitudeAt (const std::vector<float>& x, double hz, double rate, int from, int count)
{
    // Correlates the samples with one complex tone. A real sine splits evenly between positive and
    // negative frequency, hence the factor 2 in the result. The grid step is rate / count: 19200
    // samples at 192 kHz give 10 Hz.
    std::complex<double> sum;
    for (int i = 0; i < count; ++i)
        sum += (double) x[(size_t) (from + i)] * std::polar (1.0, -2.0 * pi * hz * i / rate);
    return 2.0 * std::abs (sum) / count;
}

// The floor keeps a gain of zero finite, at -600 dB instead of minus infinity.
double db (double gain) { return 20.0 * std::log10 (std::max (gain, 1e-30)); }

std::vector<float> upsampleOne (OversamplingFir& fir, const std::vector<float>& x)
{
    std::vector<float> up (x.size() * (size_t) fir.getFactor());
    const float* in[] { x.data() };
    float* out[] { up.data() };
    // The return value counts output samples per stream, that is input length times factor.
    EXPECT_EQ (fir.upsample (in, 1, (int) x.size(), out), (int) up.size());
    return up;
}
} // namespace

TEST (OversamplingFir, RefusesBadDesignsAndKeepsThePreviousOne)
{
    OversamplingFir fir;
    ASSERT_TRUE (fir.design (4, 2, 16));
    // A copy, not a reference, so a refused design that altered the filter's own taps would show
    // up below.
    const auto prototype = fir.getPrototype();
    struct Case { int factor; int taps; };
    // Each case pairs one bad value with a good one, so a refusal can be traced to the factor or
    // to the taps.
    for (auto c : { Case { 1, 16 }, Case { 65, 16 }, Case { 4, 3 }, Case { 4, 1025 } })
    {
        EXPECT_FALSE (fir.design (c.factor, 2, c.taps)) << c.factor << " x " << c.taps;
        EXPECT_EQ (fir.getFactor(), 4);
        EXPECT_EQ (fir.getPrototype(), prototype);
    }
    // Too many channels are not an error: the design succeeds and the 20 asked for become 16.
    ASSERT_TRUE (fir.design (2, 20, 8));
    EXPECT_EQ (fir.getChannels(), 16);

    OversamplingFir::BufferPlan plan;
    ASSERT_TRUE (OversamplingFir::planBuffers (4, 2, 17, 48000.0, plan));
    // 4 x 17 = 68 taps need no padding in total, but each phase's row of 17 grows to 20, as
    // rounding up to a multiple of four gives.
    EXPECT_EQ (plan.tapsPadded, 68);
    EXPECT_EQ (plan.phaseMatrix, 4 * 20);
    EXPECT_FALSE (OversamplingFir::planBuffers (4, 2, 1025, 48000.0, plan));
}

TEST (OversamplingFir, PrototypeHasUnityGainAndIsSymmetric)
{
    for (auto [factor, taps] : { std::pair { 4, 16 }, std::pair { 8, 64 }, std::pair { 2, 5 } })
    {
        OversamplingFir fir;
        ASSERT_TRUE (fir.design (factor, 1, taps));
        const auto& h = fir.getPrototype();
        const int n = fir.getTaps();
        EXPECT_NEAR (std::accumulate (h.begin(), h.begin() + n, 0.0), 1.0, 1e-6);
        // Symmetry gives the filter the same delay at all frequencies, which the round-trip test
        // relies on when it compares a sine with a shifted copy.
        for (int j = 0; j < n; ++j)
            EXPECT_NEAR (h[(size_t) j], h[(size_t) (n - 1 - j)], 1e-7f) << j;
        // The stored vector may be longer than the taps in use; whatever follows them must be
        // zero.
        for (size_t j = (size_t) n; j < h.size(); ++j)
            EXPECT_EQ (h[j], 0.0f);
    }
}

// The upsampler keeps the base band (up to 15 kHz at x4, 20 kHz at x8) and pushes the
// images around multiples of the base rate far down.
TEST (OversamplingFir, UpsamplerPassesTheBaseBandAndSuppressesImages)
{
    struct Case { int factor; int taps; double passEdge; double imageFloorDb; };
    for (const auto& c : { Case { 4, 16, 15000.0, -95.0 }, Case { 8, 64, 20000.0, -100.0 } })
    {
        for (double hz : { 100.0, 1000.0, 5000.0, 10000.0, c.passEdge })
        {
            OversamplingFir fir;
            ASSERT_TRUE (fir.design (c.factor, 1, c.taps));
            const auto up = upsampleOne (fir, sine (hz, baseRate, 9600));
            const double rate = baseRate * c.factor;
            // Skips the first 200 base samples, more than the 64 taps per phase of the longer
            // filter, so the start of the tone is not measured. The window ends at base sample
            // 5000 of 9600.
            const int from = 200 * c.factor, count = 4800 * c.factor;
            EXPECT_NEAR (db (amplitudeAt (up, hz, rate, from, count)), 0.0, 0.1) << c.factor << " at " << hz;
            // This is met just by the 15 kHz tone at x4, whose gain has been checked by now; its
            // nearest image would be at 33 kHz.
            if (hz > 10000.0 && c.factor == 4)
                continue; // the x4 filter's transition band starts above 13 kHz
            // For a 1 kHz tone these are 47, 49 and 95 kHz, all below the 96 kHz limit of the x4
            // rate.
            for (double image : { baseRate - hz, baseRate + hz, 2.0 * baseRate - hz })
            {
                EXPECT_LT (db (amplitudeAt (up, image, rate, from, count)), c.imageFloorDb)
                    << c.factor << " image of " << hz << " at " << image;
            }
        }
    }
}

// Up then down: the signal comes back delayed by (L x taps - L) / L base samples.
TEST (OversamplingFir, RoundTripDelaysByAWholeNumberOfSamples)
{
    for (auto [factor, taps, latency] : { std::tuple { 4, 16, 15 }, std::tuple { 8, 64, 63 } })
    {
        OversamplingFir fir;
        ASSERT_TRUE (fir.design (factor, 2, taps));
        EXPECT_EQ (fir.roundTripLatency(), latency);

        std::vector<float> impulse (256, 0.0f);
        impulse[10] = 1.0f;
        const std::vector<float> x = sine (1000.0, baseRate, 4800);
        for (const std::vector<float>* input : std::initializer_list<const std::vector<float>*> { &impulse, &x })
        {
            // The same filter serves both inputs, so each run has to start from empty histories.
            fir.clearHistory();
            const int n = (int) input->size();
            std::vector<float> up ((size_t) (n * factor)), back ((size_t) n);
            const float* in[] { input->data() };
            float* upOut[] { up.data() };
            const float* upIn[] { up.data() };
            float* out[] { back.data() };
            // In odd pieces, to show the histories carry across calls.
            for (int start = 0; start < n;)
            {
                // 256 samples make six pieces of 37 and one of 34, so calls end at positions that
                // are not multiples of the factor.
                const int m = std::min (37, n - start);
                const float* inPiece[] { in[0] + start };
                float* upPiece[] { upOut[0] + start * factor };
                fir.upsample (inPiece, 1, m, upPiece);
                const float* upInPiece[] { upIn[0] + start * factor };
                float* outPiece[] { out[0] + start };
                fir.downsample (upInPiece, 1, m, outPiece);
                start += m;
            }
            if (input == &impulse)
            {
                // Compares magnitudes, so a peak of either sign is found. The impulse at sample 10
                // must return at 25 for x4 and at 73 for x8.
                const auto peakAt = std::max_element (back.begin(), back.end(),
                                                      [] (float a, float b) { return std::fabs (a) < std::fabs (b); });
                EXPECT_EQ (peakAt - back.begin(), 10 + latency) << factor;
            }
            else
            {
                // Starts at 200, when both filters are full of the sine. This also keeps i -
                // latency from going negative.
                for (int i = 200; i < n; ++i)
                    EXPECT_NEAR (back[(size_t) i], x[(size_t) (i - latency)], 2e-4f) << factor << " at " << i;
            }
        }
    }
}

TEST (OversamplingFir, StreamsBeyondTheDesignAreLeftAloneAndNothingAllocates)
{
    OversamplingFir fir;
    ASSERT_TRUE (fir.design (4, 1, 16));
    // The value 9.0 marks untouched output: an input of 0.5 cannot come near it at unity gain.
    std::vector<float> a (64, 0.5f), b (64, 0.5f), upA (256, 9.0f), upB (256, 9.0f), down (64, 9.0f);
    const float* in[] { a.data(), b.data() };
    float* out[] { upA.data(), upB.data() };
    float* downOut[] { down.data() };
    const float* upIn[] { upA.data() };
    tonewell::test::AllocationCounter counter;
    fir.upsample (in, 2, 64, out);
    fir.downsample (upIn, 1, 64, downOut);
    // An empty block is valid and yields zero samples.
    EXPECT_EQ (fir.upsample (in, 2, 0, out), 0);
    // Where counting is off, just this check is dropped and the rest of the test still runs.
    if (tonewell::test::AllocationCounter::isActive())
    {
        EXPECT_EQ (counter.allocations(), 0u);
    }
    // Sample 100 belongs to base sample 25, past the 16 taps of a phase, so the first stream must
    // have been written there.
    EXPECT_NE (upA[100], 9.0f);
    for (float v : upB)
        EXPECT_EQ (v, 9.0f);
}
