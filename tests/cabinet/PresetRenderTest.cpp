#include "CabinetProbe.h"

#include "cabinet/BassCatalog.h"
#include "cabinet/BuiltInTables.h"
#include "cabinet/CabRender.h"
#include "cabinet/GuitarCatalog.h"
#include "cabinet/IrBuilder.h"
#include "cabinet/Presets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace cabir
{
namespace
{
using cabinet_probe::parseWav;

// A built response a listener would accept: it decodes, holds no NaN or infinity, peaks
// where the builder normalises to, and rings for longer than a click.
void expectSounds (const synth::BuiltIr& built, const std::string& name)
{
    ASSERT_TRUE (built.wav != nullptr) << name;
    const auto wav = parseWav (*built.wav);
    ASSERT_TRUE (wav.ok) << name << ": " << wav.problem;
    ASSERT_GT (wav.samples.size(), 1000u) << name;
    float peak = 0.0f;
    size_t audible = 0;
    for (const float x : wav.samples)
    {
        ASSERT_TRUE (std::isfinite (x)) << name;
        peak = std::max (peak, std::abs (x));
        audible += std::abs (x) > 1.0e-3f ? 1 : 0;
    }
    EXPECT_NEAR (peak, 0.5f, 0.01f) << name;
    EXPECT_GT (audible, 48u) << name << " is a click, not a cabinet";
}

const CabKind& kindOf (const std::string& box)
{
    for (const auto* catalog : { &BassCatalog::get(), &GuitarCatalog::get() })
        for (const auto& kind : catalog->kinds)
            if (kind.key == box)
                return kind;
    static const CabKind none;
    return none;
}
} // namespace

// Every microphone of every factory preset makes a cabinet record from the descriptions
// with the catalogue's drivers and the preset's microphone place.
TEST (FactoryPresetRender, EveryMicrophoneOfEveryPresetAssemblesItsCabinet)
{
    for (const int32_t family : { 1, 2 })
        for (const auto& preset : Presets::factory (family))
        {
            const auto& table = synth::tableForBox (preset.state.box);
            for (const auto* mic : { &preset.state.micA, &preset.state.micB })
            {
                const auto cab = synth::assembleCab (table, preset.state.box, synth::shotOf (preset.state, *mic));
                EXPECT_EQ (cab.driverXy.size(), kindOf (preset.state.box).drivers.size()) << preset.name;
                EXPECT_EQ (cab.micDistanceM, mic->distance) << preset.name;
                EXPECT_GT (cab.lengthMs, 0.0) << preset.name;
            }
        }
}

// Whole builds of every factory preset, pair mix and post EQ included, at the builder's
// live size (the shortest the presets allow). One test per preset, so CTest spreads them
// over the cores.
struct PresetIndex
{
    int32_t family;
    size_t index;
};

class EveryFactoryPreset : public ::testing::TestWithParam<PresetIndex>
{
};

// The length a microphone's record asks for, within the transform.
size_t expectedLength (const Preset& preset, const State::Mic& mic, size_t n)
{
    const auto& table = synth::tableForBox (preset.state.box);
    const auto cab = synth::assembleCab (table, preset.state.box, synth::shotOf (preset.state, mic));
    const double wanted = std::round (cab.lengthMs * cab.sampleRate / 1000.0);
    return wanted >= static_cast<double> (n) ? n : static_cast<size_t> (std::max (wanted, 0.0));
}

TEST_P (EveryFactoryPreset, BuildsAFiniteAudibleResponseOfItsLength)
{
    const auto& list = Presets::factory (GetParam().family);
    ASSERT_LT (GetParam().index, list.size());
    const auto& preset = list[GetParam().index];
    synth::PairRenderer renderer;
    const auto built = synth::buildIr (renderer, preset.state, true);
    expectSounds (built, preset.name);

    size_t shortest = synth::liveTransformLength, longest = 0;
    for (const auto* mic : { &preset.state.micA, &preset.state.micB })
        if (mic->on)
        {
            const auto wanted = expectedLength (preset, *mic, synth::liveTransformLength);
            shortest = std::min (shortest, wanted);
            longest = std::max (longest, wanted);
        }
    ASSERT_GT (longest, 0u) << preset.name << " has no microphone on";
    const auto samples = parseWav (*built.wav).samples.size();
    EXPECT_GE (samples, shortest) << preset.name;
    EXPECT_LE (samples, longest) << preset.name;
}

std::vector<PresetIndex> allFactoryPresets()
{
    std::vector<PresetIndex> all;
    for (const int32_t family : { 1, 2 })
        for (size_t i = 0; i < Presets::factory (family).size(); ++i)
            all.push_back ({ family, i });
    return all;
}

INSTANTIATE_TEST_SUITE_P (FactoryPresetRender, EveryFactoryPreset, ::testing::ValuesIn (allFactoryPresets()),
                          [] (const ::testing::TestParamInfo<PresetIndex>& info) {
                              return std::string (info.param.family == 2 ? "guitar" : "bass") + std::to_string (info.param.index);
                          });

TEST (FactoryPresetRender, ThereAreSeventyBassAndSixtyNineGuitarPresets)
{
    EXPECT_EQ (Presets::factory (1).size(), 70u);
    EXPECT_EQ (Presets::factory (2).size(), 69u);
}
} // namespace cabir
