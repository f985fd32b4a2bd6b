// The renders of every factory preset, live and final, must stay the same bit for bit
// while the renderer is made faster: each microphone's response (the doubles before the
// mix) and the built WAV image are hashed and compared with the values recorded from the
// renderer before that work began. A model change that is meant to alter the sound
// records new values (run with TONEWELL_PRINT_RENDER_HASHES=1 and paste the lines).
// The values hold for x86-64 processors with FMA (the C library picks its maths by the
// processor); elsewhere the comparison is skipped.
#include "cabinet/IrBuilder.h"
#include "cabinet/PairRenderer.h"
#include "cabinet/Presets.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace cabir
{
namespace
{
struct RenderHashes
{
    int32_t family;
    size_t index;
    uint64_t live;
    uint64_t final;
};

#include "PresetRenderHashes.inc"

void PrintTo (const RenderHashes& row, std::ostream* os)
{
    *os << (row.family == 2 ? "guitar preset " : "bass preset ") << row.index;
}

uint64_t fnv1a64 (uint64_t h, const void* data, size_t bytes)
{
    const auto* p = static_cast<const unsigned char*> (data);
    for (size_t i = 0; i < bytes; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Both microphones' raw responses (in slot order) and the WAV image of one build.
uint64_t buildHash (const State& state, bool live)
{
    synth::PairRenderer renderer;
    const auto built = synth::buildIr (renderer, state, live);
    uint64_t h = 14695981039346656037ull;
    for (const auto* slot : { &renderer.slotA, &renderer.slotB })
    {
        const uint64_t count = slot->response.size();
        h = fnv1a64 (h, &count, sizeof (count));
        h = fnv1a64 (h, slot->response.data(), slot->response.size() * sizeof (double));
    }
    if (built.wav != nullptr)
        h = fnv1a64 (h, built.wav->data(), built.wav->size());
    return h;
}

class FactoryPresetRenderHash : public ::testing::TestWithParam<RenderHashes>
{
};

TEST_P (FactoryPresetRenderHash, LiveAndFinalBuildsAreUnchanged)
{
#if defined(__x86_64__)
    // The recorded bits come from the C library's FMA versions of exp, sin and cos; a
    // processor without FMA takes other (equally right) versions with other last bits.
    if (! __builtin_cpu_supports ("fma"))
        GTEST_SKIP() << "the recorded hashes were made with the FMA versions of the maths library";
#endif
    const auto& expected = GetParam();
    const auto& list = Presets::factory (expected.family);
    ASSERT_LT (expected.index, list.size());
    const auto& preset = list[expected.index];
    const uint64_t live = buildHash (preset.state, true);
    const uint64_t final = buildHash (preset.state, false);
    if (const char* print = std::getenv ("TONEWELL_PRINT_RENDER_HASHES"); print != nullptr && std::strcmp (print, "1") == 0)
        std::printf ("    { %d, %zu, 0x%016" PRIx64 "ull, 0x%016" PRIx64 "ull },\n", expected.family, expected.index, live, final);
    EXPECT_EQ (live, expected.live) << preset.name << " (live preview)";
    EXPECT_EQ (final, expected.final) << preset.name << " (final build)";
}

INSTANTIATE_TEST_SUITE_P (EveryPreset, FactoryPresetRenderHash, ::testing::ValuesIn (recordedHashes),
                          [] (const ::testing::TestParamInfo<RenderHashes>& info) {
                              return std::string (info.param.family == 2 ? "guitar" : "bass") + std::to_string (info.param.index);
                          });

// The table names every factory preset, so a new preset cannot slip past the comparison.
TEST (FactoryPresetRenderHashTable, CoversEveryFactoryPreset)
{
    for (const int32_t family : { 1, 2 })
        for (size_t i = 0; i < Presets::factory (family).size(); ++i)
        {
            bool found = false;
            for (const auto& row : recordedHashes)
                found = found || (row.family == family && row.index == i);
            EXPECT_TRUE (found) << "family " << family << " preset " << i;
        }
}
} // namespace
} // namespace cabir
