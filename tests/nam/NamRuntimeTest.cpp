// Reset, prewarm, frame limits, metadata, slimmable switching and real-time behaviour.
#include "NamFixtures.h"

#include "AllocationCounter.h"
#include "nam/ContainerModel.h"
#include "nam/GetDsp.h"
#include "nam/Kernels.h"
#include "nam/SlimmableModel.h"

#include <cmath>

namespace
{
using nlohmann::json;

std::unique_ptr<nam::DSP> load (const std::string& name)
{
    return nam::get_dsp (nam_test::modelPath (name));
}

std::vector<float> processAll (nam::DSP& dsp, const std::vector<float>& input, std::size_t count, int block)
{
    std::vector<float> output (count);
    for (std::size_t done = 0; done < count; done += static_cast<std::size_t> (block))
    {
        const int n = static_cast<int> (std::min<std::size_t> (static_cast<std::size_t> (block), count - done));
        dsp.process (input.data() + done, output.data() + done, n);
    }
    return output;
}

TEST (NamPrewarm, CountPerArchitecture)
{
    const struct
    {
        const char* model;
        int samples;
    } cases[] = {
        { "wavenet_a1_standard", 4093 }, // 1 + 2·2·1023
        { "wavenet", 23 },
        { "slimmable_wavenet", 2047 },
        { "wavenet_posthead", 1 + (1 + 6 + 27) + 2 * 2 + 1 },
        { "wavenet_lstm_cond", 24000 + 2 * 7 }, // the condition LSTM's count replaces the 1
        { "lstm", 24000 },
        { "lstm_2layer", 24000 },
        { "convnet_bn", 1 + 63 },
        { "convnet_nobn", 1 + 15 },
        { "linear_fft", 0 },
        { "slimmable_container", 1 + 2 * (127 + 896 + 1023) },
        { "A2", 6347 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (load (c.model)->GetPrewarmSamples(), c.samples) << c.model;

    json model = nam_test::readModel ("lstm");
    model.erase ("sample_rate");
    EXPECT_EQ (nam::get_dsp (model)->GetPrewarmSamples(), 1);
}

// Prewarmed silence must give the steady DC value from the first sample on.
TEST (NamPrewarm, ResetPrewarmsToTheSteadyState)
{
    for (const char* name : { "wavenet_a1_standard", "convnet_bn", "wavenet_posthead" })
    {
        SCOPED_TRACE (name);
        std::unique_ptr<nam::DSP> dsp = load (name);
        dsp->Reset (48000.0, 64);
        const std::vector<float> silence (8192, 0.0f);
        const std::vector<float> out = processAll (*dsp, silence, silence.size(), 64);
        for (float v : out)
            ASSERT_NEAR (v, out.back(), 1e-6f);

        std::unique_ptr<nam::DSP> cold = load (name);
        cold->SetPrewarmOnReset (false);
        cold->Reset (48000.0, 64);
        const std::vector<float> coldOut = processAll (*cold, silence, silence.size(), 64);
        EXPECT_NEAR (coldOut.back(), out.back(), 1e-6f);
    }
}

TEST (NamReset, SecondResetRepeatsTheFirstRun)
{
    const std::vector<float>& input = nam_test::testInput();
    for (const char* name : { "wavenet_a1_standard", "wavenet_gated", "convnet_bn", "linear_fft", "wavenet_posthead",
                              "slimmable_wavenet", "A2", "wavenet_a2_max" })
    {
        SCOPED_TRACE (name);
        std::unique_ptr<nam::DSP> dsp = load (name);
        const std::vector<float> first = nam_test::runModel (*dsp, input, 6000, 64, 64);
        const std::vector<float> second = nam_test::runModel (*dsp, input, 6000, 64, 64);
        EXPECT_EQ (first, second);
    }
}

// The LSTM keeps its state through Reset: only the prewarm's silence brings it back.
TEST (NamReset, LstmStateRunsOnThroughReset)
{
    std::unique_ptr<nam::DSP> dsp = load ("lstm");
    dsp->SetPrewarmOnReset (false);
    dsp->Reset (48000.0, 64);
    const std::vector<float> silence (64, 0.0f);
    const float rest = processAll (*dsp, silence, 64, 64)[0];

    std::vector<float> loud (4096);
    for (std::size_t i = 0; i < loud.size(); ++i)
        loud[i] = i % 50 < 25 ? 0.9f : -0.9f;
    processAll (*dsp, loud, loud.size(), 64);
    dsp->Reset (48000.0, 64);
    EXPECT_GT (std::fabs (processAll (*dsp, silence, 64, 64)[0] - rest), 1e-4f);

    processAll (*dsp, loud, loud.size(), 64);
    dsp->SetPrewarmOnReset (true);
    dsp->Reset (48000.0, 64);
    EXPECT_NEAR (processAll (*dsp, silence, 64, 64)[0], rest, 1e-6f);
}

// More frames than Reset allowed run in pieces; before any Reset the model runs cold.
TEST (NamFrames, LongBlocksAndProcessBeforeReset)
{
    const std::vector<float>& input = nam_test::testInput();
    for (const char* name : { "wavenet_a1_standard", "lstm_2layer", "wavenet_lstm_cond", "linear_fft", "convnet_bn" })
    {
        SCOPED_TRACE (name);
        std::unique_ptr<nam::DSP> dsp = load (name);
        const std::vector<float> expected = nam_test::readRaw (std::string (name) + ".out.raw");
        const std::vector<float> output = nam_test::runModel (*dsp, input, 8000, 1000, 64);
        EXPECT_LE (nam_test::compare (output, expected, 8000).maxAbs, 1e-4);

        std::unique_ptr<nam::DSP> fresh = load (name);
        const std::vector<float> early = processAll (*fresh, input, 3000, 3000);
        std::unique_ptr<nam::DSP> cold = load (name);
        cold->SetPrewarmOnReset (false);
        cold->Reset (48000.0, 4096);
        EXPECT_EQ (early, processAll (*cold, input, 3000, 3000));
    }
}

TEST (NamRealtime, ProcessAllocatesNothing)
{
    ASSERT_TRUE (tonewell::test::AllocationCounter::isActive());
    const std::vector<float>& input = nam_test::testInput();
    std::vector<float> output (input.size());
    for (const char* name : { "wavenet_a1_standard", "wavenet_lstm_cond", "wavenet_posthead", "lstm_2layer",
                              "convnet_bn", "linear_fft", "slimmable_container", "slimmable_wavenet", "A2",
                              "wavenet_a2_max" })
    {
        SCOPED_TRACE (name);
        std::unique_ptr<nam::DSP> dsp = load (name);
        if (auto* slimmable = dynamic_cast<nam::SlimmableModel*> (dsp.get()))
            slimmable->SetSlimmableSize (0.3);
        dsp->Reset (48000.0, 64);
        if (auto* slimmable = dynamic_cast<nam::SlimmableModel*> (dsp.get()))
            slimmable->SetSlimmableSize (1.0); // swapped in by the next process()
        tonewell::test::AllocationCounter counter;
        for (int block : { 64, 1, 37, 200 })
            dsp->process (input.data(), output.data(), block);
        EXPECT_EQ (counter.allocations(), 0u);
    }
}

TEST (NamMetadata, LevelsAndRates)
{
    std::unique_ptr<nam::DSP> lstm = load ("lstm");
    EXPECT_EQ (lstm->GetExpectedSampleRate(), 48000.0);
    ASSERT_TRUE (lstm->HasLoudness());
    EXPECT_DOUBLE_EQ (lstm->GetLoudness(), -37.8406867980957);
    ASSERT_TRUE (lstm->HasInputLevel());
    EXPECT_DOUBLE_EQ (lstm->GetInputLevel(), 18.3);
    ASSERT_TRUE (lstm->HasOutputLevel());
    EXPECT_DOUBLE_EQ (lstm->GetOutputLevel(), 12.3);
    EXPECT_EQ (lstm->NumInputChannels(), 1);
    EXPECT_EQ (lstm->NumOutputChannels(), 1);

    std::unique_ptr<nam::DSP> a1 = load ("wavenet_a1_standard");
    EXPECT_LE (a1->GetExpectedSampleRate(), 0.0);
    EXPECT_FALSE (a1->HasLoudness());
    EXPECT_FALSE (a1->HasInputLevel());

    json model = nam_test::readModel ("lstm");
    model["metadata"]["loudness"] = nullptr;
    model["metadata"].erase ("output_level_dbu");
    const nam::ModelMetadata metadata = nam::get_model_metadata (model);
    EXPECT_EQ (metadata.version, "0.5.4");
    EXPECT_FALSE (metadata.loudness.has_value());
    EXPECT_TRUE (metadata.input_level.has_value());
    EXPECT_FALSE (metadata.output_level.has_value());
    model["metadata"] = "not an object";
    EXPECT_FALSE (nam::get_model_metadata (model).input_level.has_value());
    EXPECT_EQ (nam::get_sample_rate_from_nam_file (model), 48000.0);
    model.erase ("sample_rate");
    EXPECT_EQ (nam::get_sample_rate_from_nam_file (model), -1.0);
}

// The system's own builder path: parse the config, create with the weights, wrap submodels.
TEST (NamBuilding, ParseCreateAndContainer)
{
    const json model = nam_test::readModel ("wavenet");
    const nam::ModelMetadata metadata = nam::get_model_metadata (model);
    const nam::ModelConfig config = nam::parse_model_config_json ("WaveNet", model["config"], metadata.expected_sample_rate);
    std::unique_ptr<nam::DSP> wavenet = nam::create_dsp (config, model["weights"].get<std::vector<float>>(), metadata);
    EXPECT_TRUE (wavenet->HasLoudness());

    std::vector<nam::container::Submodel> submodels;
    submodels.push_back ({ 0.5, nam::get_dsp (nam_test::readModel ("lstm")) });
    submodels.push_back ({ 1.0, std::move (wavenet) });
    nam::container::ContainerModel container (std::move (submodels), 48000.0);
    EXPECT_EQ (container.ActiveSubmodel(), 1);
    EXPECT_EQ (container.GetPrewarmSamples(), 23);
    container.SetSlimmableSize (0.2);
    EXPECT_EQ (container.ActiveSubmodel(), 0);
    EXPECT_EQ (container.GetPrewarmSamples(), 24000);
    container.SetSlimmableSize (0.5);
    EXPECT_EQ (container.ActiveSubmodel(), 1);

    std::vector<nam::container::Submodel> none;
    EXPECT_THROW (nam::container::ContainerModel (std::move (none), 48000.0), std::runtime_error);
}

TEST (NamLinear, ImpulseResponseIsTheWeights)
{
    const json model = nam_test::readModel ("linear_direct");
    const std::vector<float> weights = model["weights"].get<std::vector<float>>();
    std::unique_ptr<nam::DSP> dsp = nam::get_dsp (model);
    dsp->Reset (48000.0, 16);
    std::vector<float> impulse (100, 0.0f);
    impulse[0] = 1.0f;
    const std::vector<float> out = processAll (*dsp, impulse, impulse.size(), 16);
    const float bias = weights.back();
    for (std::size_t i = 0; i < 48; ++i)
        EXPECT_FLOAT_EQ (out[i], weights[i] + bias);
    for (std::size_t i = 48; i < out.size(); ++i)
        EXPECT_FLOAT_EQ (out[i], bias);
}

// The activations the networks use, against the standard library, in every kernel set.
TEST (NamKernels, ActivationsAreAccurate)
{
    std::vector<const nam::kernels::Table*> tables;
    for (int k = 0; k < nam::kernels::availableCount(); ++k)
        tables.push_back (&nam::kernels::available (k));
    std::vector<float> x;
    for (float v = -30.0f; v <= 30.0f; v += 0.0037f)
        x.push_back (v);
    while (x.size() % 8 != 0)
        x.push_back (0.0f);
    for (const nam::kernels::Table* table : tables)
    {
        std::vector<float> t = x, s = x;
        nam::kernels::ActivationParams tanh;
        tanh.kind = nam::kernels::ActivationKind::Tanh;
        nam::kernels::ActivationParams sigmoid;
        sigmoid.kind = nam::kernels::ActivationKind::Sigmoid;
        table->activate (tanh, t.data(), 8, 1, static_cast<int> (x.size() / 8));
        table->activate (sigmoid, s.data(), 8, 1, static_cast<int> (x.size() / 8));
        std::vector<float> f = x;
        nam::kernels::ActivationParams fast;
        fast.kind = nam::kernels::ActivationKind::Fasttanh;
        table->activate (fast, f.data(), 8, 1, static_cast<int> (x.size() / 8));
        for (std::size_t i = 0; i < x.size(); ++i)
        {
            const double v = x[i], a = std::fabs (v);
            ASSERT_NEAR (t[i], std::tanh (v), 1e-6) << v;
            ASSERT_NEAR (s[i], 1.0 / (1.0 + std::exp (-v)), 1e-6) << v;
            // The named "Fasttanh" is its own formula, not an approximation to match.
            const double fastTanh = v * (2.45550750702956 + 2.45550750702956 * a + (0.893229853513558 + 0.821226666969744 * a) * v * v)
                                    / (2.44506634652299 + (2.44506634652299 + v * v) * std::fabs (v + 0.814642734961073 * v * a));
            ASSERT_NEAR (f[i], fastTanh, 1e-5) << v;
        }
    }
}
} // namespace
