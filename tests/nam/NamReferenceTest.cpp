// Every shared model against the reference library's output, at several block sizes and
// with both kernel sets.
#include "NamFixtures.h"

#include "nam/GetDsp.h"
#include "nam/Kernels.h"
#include "nam/SlimmableModel.h"

#include <cmath>
#include <string>

namespace
{
// Plays the shared test input through each listed model and compares the result with a recorded
// raw file. allCases crosses models with block sizes, kernel choice and slim settings; the
// parameterized test selects the kernels, loads the model, applies the slim size if one is set and
// picks the matching recording. A last test runs two models that have no recording.
struct Case
{
    std::string model;
    int block;
    double slim;       // < 0: not set
    bool baseline;     // baseline kernels instead of AVX2/FMA
};

// Test names take no dots, so the slim value is written times 100: 0.5 gives
// "slimmable_wavenet_block37_slim50".
std::string caseName (const testing::TestParamInfo<Case>& info)
{
    std::string name = info.param.model + "_block" + std::to_string (info.param.block);
    if (info.param.slim >= 0)
        name += "_slim" + std::to_string (static_cast<int> (info.param.slim * 100));
    if (info.param.baseline)
        name += "_baseline";
    return name;
}

const char* const kModels[] = {
    "convnet_bn",          "convnet_nobn",      "linear_direct", "linear_fft",
    "lstm",                "lstm_2layer",       "slimmable_container", "slimmable_wavenet",
    "wavenet",             "wavenet_a1_standard", "wavenet_condition_dsp", "wavenet_gated",
    "wavenet_lstm_cond",   "wavenet_posthead",
};

// Gives 14 models * 6 runs plus 2 * 2 * 2 slimmed runs, 92 cases.
std::vector<Case> allCases()
{
    std::vector<Case> cases;
    for (const char* model : kModels)
    {
        for (int block : { 64, 1, 37, 512, 1000 })
            cases.push_back ({ model, block, -1.0, false });
        cases.push_back ({ model, 64, -1.0, true });
    }
    for (const char* model : { "slimmable_container", "slimmable_wavenet" })
        for (double slim : { 0.0, 0.5 })
            for (int block : { 64, 37 })
                cases.push_back ({ model, block, slim, false });
    return cases;
}

class NamReference : public testing::TestWithParam<Case>
{
protected:
    // Runs even after a failed assertion, so a baseline case cannot leave its kernels to the next
    // one.
    void TearDown() override { nam::kernels::useBaselineOnly (false); }
};

TEST_P (NamReference, OutputMatchesTheReferenceLibrary)
{
    const Case& c = GetParam();
    nam::kernels::useBaselineOnly (c.baseline);
    std::unique_ptr<nam::DSP> dsp = nam::get_dsp (nam_test::modelPath (c.model));
    std::string reference = c.model + ".out.raw";
    if (c.slim >= 0)
    {
        // The size setter is reached through SlimmableModel, not through nam::DSP; the cast gives
        // null for a model without it, and the assertion stops before the pointer is used.
        auto* slimmable = dynamic_cast<nam::SlimmableModel*> (dsp.get());
        ASSERT_NE (slimmable, nullptr);
        slimmable->SetSlimmableSize (c.slim);
        char text[16];
        // "%g" drops trailing zeros to match the file names: 0.5 gives ".slim0.5.out.raw" and 0.0
        // gives ".slim0.out.raw".
        std::snprintf (text, sizeof (text), "%g", c.slim);
        reference = c.model + ".slim" + text + ".out.raw";
    }
    const std::vector<float>& input = nam_test::testInput();
    const std::vector<float> expected = nam_test::readRaw (reference);
    ASSERT_EQ (expected.size(), input.size());

    // The whole file at the host's block of 64; a prefix at the other sizes keeps the run short.
    const std::size_t count = c.block == 64 && ! c.baseline ? input.size() : 24000;
    const std::vector<float> output = nam_test::runModel (*dsp, input, count, c.block, c.block);
    const nam_test::Difference d = nam_test::compare (output, expected, count);
    EXPECT_LE (d.maxAbs, 1e-4);
    EXPECT_LE (d.errorDb, -90.0);
}

INSTANTIATE_TEST_SUITE_P (SharedModels, NamReference, testing::ValuesIn (allCases()), caseName);

// The two further examples have no reference output: they must load and stay finite.
TEST (NamFurtherModels, LoadAndProduceFiniteOutput)
{
    for (const char* model : { "A2", "wavenet_a2_max" })
    {
        SCOPED_TRACE (model);
        std::unique_ptr<nam::DSP> dsp = nam::get_dsp (nam_test::modelPath (model));
        const std::vector<float> output = nam_test::runModel (*dsp, nam_test::testInput(), 24000, 64, 64);
        // Silence is finite too, so the summed squares must also come out above zero.
        double power = 0.0;
        for (float v : output)
        {
            ASSERT_TRUE (std::isfinite (v));
            power += static_cast<double> (v) * v;
        }
        EXPECT_GT (power, 0.0);
    }
}
} // namespace
