// Long Linear filters run their later taps by FFT: the output must still be the plain
// convolution, sample for sample, whatever the length and the host's block size.
#include "NamFixtures.h"

#include "nam/GetDsp.h"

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
        const json model = { { "version", "0.5.4" },
                             { "architecture", "Linear" },
                             { "config",
                               { { "receptive_field", filter.length },
                                 { "bias", true },
                                 { "in_channels", filter.channels },
                                 { "out_channels", filter.channels + 1 } } },
                             { "weights", weights },
                             { "sample_rate", 48000 } };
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
            std::unique_ptr<nam::DSP> dsp = nam::get_dsp (model);
            dsp->SetPrewarmOnReset (false);
            dsp->Reset (48000.0, block);
            std::vector<std::vector<float>> in (static_cast<std::size_t> (filter.channels), std::vector<float> (kSamples));
            for (int c = 0; c < filter.channels; ++c)
                for (std::size_t t = 0; t < kSamples; ++t)
                    in[static_cast<std::size_t> (c)][t] = static_cast<float> (c + 1) * input[t];
            std::vector<std::vector<float>> out (static_cast<std::size_t> (filter.channels + 1), std::vector<float> (kSamples, 1.0f));
            for (std::size_t done = 0; done < kSamples; done += static_cast<std::size_t> (block))
            {
                const int n = static_cast<int> (std::min<std::size_t> (static_cast<std::size_t> (block), kSamples - done));
                std::vector<const float*> inputs;
                std::vector<float*> outputs;
                for (auto& channel : in)
                    inputs.push_back (channel.data() + done);
                for (auto& channel : out)
                    outputs.push_back (channel.data() + done);
                dsp->process (inputs.data(), outputs.data(), n);
            }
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
} // namespace
