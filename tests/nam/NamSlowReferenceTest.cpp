// The models without reference output (and the features only they use: FiLM, blended and
// gated layers with other activations, groups, head1x1, a WaveNet condition model) against
// a plain double-precision evaluator. That evaluator is first checked against the
// reference outputs of the models that have them.
#include "NamFixtures.h"
#include "SlowWaveNet.h"

#include "nam/GetDsp.h"
#include "nam/SlimmableModel.h"

namespace
{
using nlohmann::json;

constexpr std::size_t kSamples = 6000;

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

void expectClose (const std::vector<float>& ours, const std::vector<float>& expected)
{
    const nam_test::Difference d = nam_test::compare (ours, expected, kSamples);
    EXPECT_LE (d.maxAbs, 1e-4);
    EXPECT_LE (d.errorDb, -90.0);
}

TEST (NamSlowReference, AgreesWithTheReferenceOutputs)
{
    for (const char* name : { "wavenet", "wavenet_gated", "wavenet_posthead", "wavenet_condition_dsp", "wavenet_lstm_cond" })
    {
        SCOPED_TRACE (name);
        expectClose (runSlow (nam_test::readModel (name)), nam_test::readRaw (std::string (name) + ".out.raw"));
    }
}

TEST (NamSlowReference, MatchesTheFullFeatureModel)
{
    const json model = nam_test::readModel ("wavenet_a2_max");
    std::unique_ptr<nam::DSP> dsp = nam::get_dsp (model);
    expectClose (nam_test::runModel (*dsp, nam_test::testInput(), kSamples, 64, 64), runSlow (model));

    // The condition model alone exercises gated and blended layers, every FiLM and groups.
    const json condition = model["config"]["condition_dsp"];
    std::unique_ptr<nam::DSP> conditionDsp = nam::get_dsp (condition);
    std::vector<float> ours (kSamples);
    conditionDsp->Reset (48000.0, 64);
    const std::vector<float>& input = nam_test::testInput();
    std::vector<float> channels (static_cast<std::size_t> (conditionDsp->NumOutputChannels()) * kSamples);
    std::vector<float*> outputs;
    for (int c = 0; c < conditionDsp->NumOutputChannels(); ++c)
        outputs.push_back (channels.data() + static_cast<std::size_t> (c) * kSamples);
    const float* inputs[1] = { input.data() };
    conditionDsp->process (inputs, outputs.data(), static_cast<int> (kSamples));
    std::copy (channels.begin(), channels.begin() + static_cast<std::ptrdiff_t> (kSamples), ours.begin());
    expectClose (ours, runSlow (condition));
}

TEST (NamSlowReference, MatchesBothA2Widths)
{
    const json model = nam_test::readModel ("A2");
    std::unique_ptr<nam::DSP> dsp = nam::get_dsp (model);
    auto* slimmable = dynamic_cast<nam::SlimmableModel*> (dsp.get());
    ASSERT_NE (slimmable, nullptr);
    for (int sub = 0; sub < 2; ++sub)
    {
        SCOPED_TRACE (sub);
        slimmable->SetSlimmableSize (sub == 0 ? 0.2 : 1.0);
        expectClose (nam_test::runModel (*dsp, nam_test::testInput(), kSamples, 64, 64),
                     runSlow (model["config"]["submodels"][sub]["model"]));
    }
}
} // namespace
