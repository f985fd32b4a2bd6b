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

// Whole builds, pair mix and post EQ included, at the builder's live size. Building all
// of them takes too long for a unit test, so the first preset of each style is built.
TEST (FactoryPresetRender, SampledPresetsBuildFiniteAudibleResponses)
{
    for (const int32_t family : { 1, 2 })
    {
        const auto& list = Presets::factory (family);
        for (size_t i = 0; i < list.size(); ++i)
        {
            if (i > 0 && list[i].style == list[i - 1].style)
                continue;
            synth::PairRenderer renderer;
            expectSounds (synth::buildIr (renderer, list[i].state, true), list[i].name);
        }
    }
}
} // namespace cabir
