// Long Linear filters run their later taps by FFT: the output must still be the plain
// convolution, sample for sample, whatever the length and the host's block size. Short
// ones run directly in groups of frames that share their loads of the input: every length
// must sum alike whatever group or block a frame lands in.
#include "NamFixtures.h"

#include "nam/GetDsp.h"
#include "nam/Kernels.h"

#include <cmath>
#include <random>
#include <string>

namespace
{
using nlohmann::json;

struct Filter
{
    int length;
    int channels; // inputs; one more output than inputs stays silent
};

// A decaying noise burst, like a cabinet's impulse response.
std::vector<float> impulseResponse (int length, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    std::vector<float> taps (static_cast<std::size_t> (length));
    for (int k = 0; k < length; ++k)
        taps[static_cast<std::size_t> (k)] = 0.2f * uniform (random) * std::exp (-static_cast<float> (k) / 700.0f);
    return taps;
}

json linearModel (const std::vector<float>& weightsAndBias, const Filter& filter)
{
    return { { "version", "0.5.4" },
             { "architecture", "Linear" },
             { "config",
               { { "receptive_field", filter.length },
                 { "bias", true },
                 { "in_channels", filter.channels },
                 { "out_channels", filter.channels + 1 } } },
             { "weights", weightsAndBias },
             { "sample_rate", 48000 } };
}

// Channel c carries the test input scaled by c + 1; the outputs start at 1 so a silent
// channel shows it was written.
std::vector<std::vector<float>> runFilter (const json& model, const Filter& filter, std::size_t samples, int block)
{
    const std::vector<float>& input = nam_test::testInput();
    std::unique_ptr<nam::DSP> dsp = nam::get_dsp (model);
    dsp->SetPrewarmOnReset (false);
    dsp->Reset (48000.0, block);
    std::vector<std::vector<float>> in (static_cast<std::size_t> (filter.channels), std::vector<float> (samples));
    for (int c = 0; c < filter.channels; ++c)
        for (std::size_t t = 0; t < samples; ++t)
            in[static_cast<std::size_t> (c)][t] = static_cast<float> (c + 1) * input[t];
    std::vector<std::vector<float>> out (static_cast<std::size_t> (filter.channels + 1), std::vector<float> (samples, 1.0f));
    for (std::size_t done = 0; done < samples; done += static_cast<std::size_t> (block))
    {
        const int n = static_cast<int> (std::min<std::size_t> (static_cast<std::size_t> (block), samples - done));
        std::vector<const float*> inputs;
        std::vector<float*> outputs;
        for (auto& channel : in)
            inputs.push_back (channel.data() + done);
        for (auto& channel : out)
            outputs.push_back (channel.data() + done);
        dsp->process (inputs.data(), outputs.data(), n);
    }
    return out;
}

TEST (NamLongLinear, MatchesTheDirectConvolution)
{
    constexpr std::size_t kSamples = 5000;
    const std::vector<float>& input = nam_test::testInput();
    for (const Filter filter : { Filter { 511, 1 }, Filter { 512, 1 }, Filter { 513, 2 }, Filter { 700, 1 },
                                 Filter { 3001, 1 } })
    {
        std::vector<float> weights = impulseResponse (filter.length, static_cast<unsigned> (filter.length));
        const float bias = 0.01f;
        weights.push_back (bias);
        const json model = linearModel (weights, filter);
        // Channel c carries the input scaled by c + 1.
        std::vector<double> expected (kSamples);
        for (std::size_t t = 0; t < kSamples; ++t)
        {
            double sum = bias;
            for (std::size_t k = 0; k <= t && k < static_cast<std::size_t> (filter.length); ++k)
                sum += static_cast<double> (weights[k]) * input[t - k];
            expected[t] = sum;
        }
        for (int block : { 1, 37, 64, 128, 1000 })
        {
            SCOPED_TRACE ("length " + std::to_string (filter.length) + " block " + std::to_string (block));
            const std::vector<std::vector<float>> out = runFilter (model, filter, kSamples, block);
            double worst = 0.0;
            for (int c = 0; c < filter.channels; ++c)
                for (std::size_t t = 0; t < kSamples; ++t)
                {
                    const double want = bias + (c + 1) * (expected[t] - bias);
                    worst = std::max (worst, std::fabs (out[static_cast<std::size_t> (c)][t] - want));
                }
            EXPECT_LE (worst, 2e-6);
            for (float v : out.back())
                ASSERT_EQ (v, 0.0f);
        }
    }
}

// Lengths on both sides of every multiple of the period the taps are grouped by, up to
// the longest run directly, in every kernel set: the plain convolution within rounding,
// and blocks of every size (partial groups, single frames) bit for bit alike.
TEST (NamShortLinear, EveryLengthSumsAlikeInEveryBlock)
{
    constexpr std::size_t kSamples = 3000;
    const std::vector<float>& input = nam_test::testInput();
    for (int k = 0; k < nam::kernels::availableCount(); ++k)
    {
        const nam::kernels::Table& set = nam::kernels::available (k);
        nam::kernels::use (&set);
        for (const Filter filter : { Filter { 1, 1 }, Filter { 5, 2 }, Filter { 16, 1 }, Filter { 17, 1 }, Filter { 31, 1 },
                                     Filter { 33, 2 }, Filter { 48, 1 }, Filter { 63, 1 }, Filter { 64, 1 },
                                     Filter { 65, 1 }, Filter { 200, 1 } })
        {
            std::vector<float> weights = impulseResponse (filter.length, static_cast<unsigned> (filter.length) + 7);
            const float bias = -0.02f;
            weights.push_back (bias);
            const json model = linearModel (weights, filter);
            const std::vector<std::vector<float>> whole = runFilter (model, filter, kSamples, 64);
            for (int c = 0; c < filter.channels; ++c)
            {
                double worst = 0.0;
                for (std::size_t t = 0; t < kSamples; ++t)
                {
                    double sum = bias;
                    for (std::size_t j = 0; j <= t && j < static_cast<std::size_t> (filter.length); ++j)
                        sum += static_cast<double> (weights[j]) * (c + 1) * input[t - j];
                    worst = std::max (worst, std::fabs (whole[static_cast<std::size_t> (c)][t] - sum));
                }
                SCOPED_TRACE (std::string (nam::kernels::name (set)) + " length " + std::to_string (filter.length));
                EXPECT_LE (worst, 2e-6);
            }
            for (int block : { 1, 7, 37, 129, 300 })
            {
                SCOPED_TRACE (std::string (nam::kernels::name (set)) + " length " + std::to_string (filter.length)
                              + " block " + std::to_string (block));
                EXPECT_EQ (runFilter (model, filter, kSamples, block), whole);
            }
        }
    }
    nam::kernels::use (nullptr);
}
} // namespace
