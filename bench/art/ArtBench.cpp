// The face art: drawing and writing each product's set (and the whole set), and loading one
// full-stage picture (3344 x 1882) through the art lookup. Report the median of repeats:
//   art_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "art/ArtSet.h"
#include "face/ArtFolders.h"

#include "GuiBenchMain.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <thread>

namespace
{
// The standard lets hardware_concurrency return 0 when the count is unknown; the limit turns 0 or
// 1 into 2, and 16 into 4.
int encoderThreads()
{
    return (int) juce::jlimit (2u, 4u, std::thread::hardware_concurrency());
}

void ProductArt (benchmark::State& state)
{
    // The argument is an unchecked index into the product list, so the range registered below must
    // stay within that list.
    const auto product = tonewell::art::artProducts()[(int) state.range (0)];
    juce::TemporaryFile temp ("art");
    for (auto _ : state)
        benchmark::DoNotOptimize (tonewell::art::writeProductArt (temp.getFile(), product, encoderThreads()).size());
    state.SetLabel (product.toStdString());
    // TemporaryFile's own cleanup does not remove a folder with files in it, so the written tree
    // is deleted here.
    temp.getFile().deleteRecursively();
}

void WholeArtSet (benchmark::State& state)
{
    juce::TemporaryFile temp ("art");
    for (auto _ : state)
        for (const auto& product : tonewell::art::artProducts())
            benchmark::DoNotOptimize (tonewell::art::writeProductArt (temp.getFile(), product, encoderThreads()).size());
    temp.getFile().deleteRecursively();
}

void LoadFullStageArt (benchmark::State& state)
{
    juce::TemporaryFile temp ("art");
    tonewell::art::writeProductArt (temp.getFile(), "MossdenAmp", encoderThreads());
    // Set before the first load, since the lookup is given this variable's name; it points at the
    // product's own subfolder.
    setenv ("MOSSDEN_ART_DIR", temp.getFile().getChildFile ("MossdenAmp").getFullPathName().toRawUTF8(), 1);
    for (auto _ : state)
    {
        const auto image = tonewell::face::loadArt ("MossdenAmp", "cockpit.webp", "MOSSDEN_ART_DIR");
        // An invalid juce::Image has width 0, so a failed load ends the run here instead of being
        // timed as a fast one.
        if (image.getWidth() != 3344)
            state.SkipWithError ("cockpit.webp did not load");
        benchmark::DoNotOptimize (image.getWidth());
    }
    unsetenv ("MOSSDEN_ART_DIR");
    temp.getFile().deleteRecursively();
}
} // namespace

// DenseRange includes both ends: five runs, indices 0 to 4.
BENCHMARK (ProductArt)->DenseRange (0, 4)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (WholeArtSet)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (LoadFullStageArt)->Iterations (10)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    return runGuiBenchmarks (argc, argv);
}
