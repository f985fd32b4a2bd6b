// The kernel sets picked at run time (baseline, AVX2/FMA, AVX-512 where the processor has
// them) against each other on every example model, and the grouping of frames inside a
// block: a frame's output must not depend on which frames share its pass.
#include "NamFixtures.h"

#include "nam/GetDsp.h"
#include "nam/Kernels.h"

#include <string>

namespace
{
const char* const kModels[] = {
    "convnet_bn",          "convnet_nobn",      "linear_direct",         "linear_fft",
    "lstm",                "lstm_2layer",       "slimmable_container",   "slimmable_wavenet",
    "wavenet",             "wavenet_a1_standard", "wavenet_condition_dsp", "wavenet_gated",
    "wavenet_lstm_cond",   "wavenet_posthead",  "A2",                    "wavenet_a2_max",
};

constexpr std::size_t kSamples = 12000;

std::vector<float> run (const std::string& model, const nam::kernels::Table& set, int block)
{
    nam::kernels::use (&set);
    std::unique_ptr<nam::DSP> dsp = nam::get_dsp (nam_test::modelPath (model));
    return nam_test::runModel (*dsp, nam_test::testInput(), kSamples, block, block);
}

class NamKernelSets : public testing::TestWithParam<const char*>
{
protected:
    void TearDown() override { nam::kernels::use (nullptr); }
};

// Only the rounding of fused multiply-adds may differ between the sets.
TEST_P (NamKernelSets, EverySetMatchesTheBaseline)
{
    const std::vector<float> plain = run (GetParam(), nam::kernels::baseline(), 64);
    if (nam::kernels::availableCount() == 1)
        GTEST_SKIP() << "this processor runs the baseline kernels only";
    for (int k = 1; k < nam::kernels::availableCount(); ++k)
    {
        const nam::kernels::Table& set = nam::kernels::available (k);
        SCOPED_TRACE (nam::kernels::name (set));
        const nam_test::Difference d = nam_test::compare (run (GetParam(), set, 64), plain, kSamples);
        EXPECT_LE (d.maxAbs, 5e-5);
        EXPECT_LE (d.errorDb, -100.0);
    }
}

// Blocks of 1 run every frame alone; blocks of 37 and 61 leave every size of partial group.
TEST_P (NamKernelSets, OutputDoesNotDependOnTheBlockSize)
{
    for (int k = 0; k < nam::kernels::availableCount(); ++k)
    {
        const nam::kernels::Table& set = nam::kernels::available (k);
        const std::vector<float> whole = run (GetParam(), set, 64);
        for (int block : { 1, 37, 61, 300 })
        {
            SCOPED_TRACE (std::string (nam::kernels::name (set)) + " block " + std::to_string (block));
            const nam_test::Difference d = nam_test::compare (run (GetParam(), set, block), whole, kSamples);
            EXPECT_EQ (d.maxAbs, 0.0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (ExampleModels, NamKernelSets, testing::ValuesIn (kModels),
                          [] (const testing::TestParamInfo<const char*>& info) { return std::string (info.param); });
} // namespace
