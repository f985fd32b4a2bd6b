// WaveNet layers of every shape the fused layer takes (every channel count it accepts, with
// each activation it has code of its own for and one it looks up, ungated, gated and with a
// head1x1) against the plain double-precision evaluator, in every kernel set. The counts
// without code of their own run the code of their padded width: each must still give the
// output of its own count.
#include "NamFixtures.h"
#include "SlowWaveNet.h"

#include "nam/GetDsp.h"
#include "nam/Kernels.h"
#include "nam/WaveNetConfig.h"

#include <random>
#include <string>

namespace
{
using nlohmann::json;

constexpr std::size_t kSamples = 1200;

struct Form
{
    const char* activation;
    const char* gate; // null: ungated
    bool head1x1;
};

const Form kForms[] = {
    { "Tanh", nullptr, false },      { "ReLU", nullptr, false },      { "LeakyReLU", nullptr, false },
    { "Hardtanh", nullptr, false },  { "Sigmoid", nullptr, false },   { "Tanh", nullptr, true },
    { "ReLU", nullptr, true },       { "LeakyReLU", nullptr, true },  { "Hardtanh", nullptr, true },
    { "Tanh", "Sigmoid", false },    { "ReLU", "Sigmoid", false },    { "Tanh", "Tanh", false },
};

// One array of three layers of `channels` channels, random weights of the size its config
// asks for.
json layerModel (int channels, const Form& form)
{
    json array = { { "input_size", 1 },     { "condition_size", 1 }, { "channels", channels },
                   { "kernel_size", 3 },    { "dilations", { 1, 3, 7 } }, { "activation", form.activation },
                   { "head_size", 1 },      { "head_bias", true } };
    if (form.gate != nullptr)
    {
        array["gating_mode"] = "gated";
        array["secondary_activation"] = form.gate;
    }
    if (form.head1x1)
        array["head1x1"] = { { "active", true }, { "out_channels", 2 }, { "groups", 1 } };
    const json config = { { "layers", { array } }, { "head", nullptr }, { "head_scale", 0.5 } };
    const std::size_t count = nam::WaveNetConfig::parse (config, 48000.0).weightCount();
    std::mt19937 random (static_cast<unsigned> (channels * 97 + (form.gate != nullptr ? 7 : 0) + (form.head1x1 ? 3 : 0)));
    const float scale = 1.2f / std::sqrt (static_cast<float> (channels));
    std::uniform_real_distribution<float> uniform (-scale, scale);
    std::vector<float> weights (count);
    for (float& w : weights)
        w = uniform (random);
    return { { "version", "0.7.0" }, { "architecture", "WaveNet" }, { "config", config },
             { "weights", weights }, { "sample_rate", 48000 } };
}

std::vector<float> runSlow (const json& model)
{
    nam_test::SlowWaveNet slow (model);
    const std::vector<double> silence (static_cast<std::size_t> (slow.inputs()), 0.0);
    for (int i = 0; i < slow.prewarmSamples(); ++i)
        slow.step (silence);
    std::vector<float> out;
    for (std::size_t i = 0; i < kSamples; ++i)
        out.push_back (static_cast<float> (slow.step ({ nam_test::testInput()[i] })[0]));
    return out;
}

std::vector<int> acceptedChannelCounts()
{
    std::vector<int> counts;
    for (int c = 1; c <= 32; ++c)
        if (nam::kernels::fusedLayerSupports (c))
            counts.push_back (c);
    return counts;
}

class NamLayerShapes : public testing::TestWithParam<int>
{
protected:
    void TearDown() override { nam::kernels::use (nullptr); }
};

TEST_P (NamLayerShapes, EveryFormMatchesThePlainEvaluator)
{
    for (const Form& form : kForms)
    {
        const json model = layerModel (GetParam(), form);
        const std::vector<float> want = runSlow (model);
        for (int k = 0; k < nam::kernels::availableCount(); ++k)
        {
            const nam::kernels::Table& set = nam::kernels::available (k);
            nam::kernels::use (&set);
            std::vector<float> first;
            for (int block : { 64, 37 })
            {
                SCOPED_TRACE (std::string (nam::kernels::name (set)) + " " + form.activation
                              + (form.gate != nullptr ? std::string (" gated by ") + form.gate : std::string())
                              + (form.head1x1 ? " head1x1" : "") + " block " + std::to_string (block));
                std::unique_ptr<nam::DSP> dsp = nam::get_dsp (model);
                const std::vector<float> out = nam_test::runModel (*dsp, nam_test::testInput(), kSamples, block, block);
                const nam_test::Difference d = nam_test::compare (out, want, kSamples);
                EXPECT_LE (d.maxAbs, 1e-4);
                EXPECT_LE (d.errorDb, -90.0);
                if (first.empty())
                    first = out;
                else
                    EXPECT_EQ (out, first);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P (FusedChannelCounts, NamLayerShapes, testing::ValuesIn (acceptedChannelCounts()),
                          [] (const testing::TestParamInfo<int>& info) { return std::to_string (info.param) + "Channels"; });
} // namespace
