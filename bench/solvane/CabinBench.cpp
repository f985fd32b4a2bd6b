// The MorrowgateAmp cabin console on the art the art program draws: a full repaint at the
// design size, 1672 x 941, with JUCE's software renderer and the CPU cabin (no world built
// in), the wheel turning and the needles moving between frames, median and worst of 200
// paints; and one light set's build at scale 1 and 2.
#include "GuiBenchMain.h"
#include "PaintTiming.h"
#include "art/ArtSet.h"
#include "processor/AmpProcessor.h"
#include "products/ProductRegistry.h"
#include "solvane/cabin/SolvaneEditor.h"

#include <cstdlib>

namespace
{
void installArt()
{
    static const juce::File faces = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("solvane-bench-faces");
    const auto folder = faces.getChildFile ("MorrowgateAmp");
    if (! folder.getChildFile ("wheel_flash.webp").existsAsFile())
        tonewell::art::writeProductArt (faces, "MorrowgateAmp", 3);
    setenv ("SOLVANE_ART_DIR", folder.getFullPathName().toRawUTF8(), 1);
}

void CabinRepaint (benchmark::State& state)
{
    installArt();
    auto owner = tonewell::products::createForCode ("Slvn", juce::AudioProcessor::wrapperType_VST3);
    auto& processor = dynamic_cast<tonewell::AmpProcessor&> (*owner);
    tonewell::solvane::SolvaneEditor editor (processor);
    editor.setSize (1672, 941);
    editor.lightSets.setScale (1.0f);
    editor.tick (0.02f);
    const auto ms = tonewell::bench::paintTimes (state, editor, 200, [&editor] (int frame) {
        editor.cabin.wheelDeg = (float) (frame % 60) - 30.0f;
        editor.cabin.heading = (float) frame;
        editor.cabin.gas = (float) (frame % 10) / 10.0f;
    });
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
}

void LightSetBuild (benchmark::State& state)
{
    installArt();
    const float scale = (float) state.range (0);
    for (auto _ : state)
        benchmark::DoNotOptimize (tonewell::solvane::buildLight (1, scale));
    state.SetLabel ("set 1 at scale " + std::to_string ((int) scale));
}
} // namespace

BENCHMARK (CabinRepaint)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (LightSetBuild)->Arg (1)->Arg (2)->Iterations (3)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    return runGuiBenchmarks (argc, argv);
}
