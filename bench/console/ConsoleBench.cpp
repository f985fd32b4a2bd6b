// The amp consoles with the build's art, one per product (argument: the product's place in
// the list). First, a full repaint of the console at its design size, 1672 x 941, with JUCE's
// software renderer: the picture's cached base, every control, the meters and lamps moving
// between frames; median and worst of 200 paints. Second, the console's construction: its
// controls, bindings and first layout, art already decoded.
#include "GuiBenchMain.h"
#include "PaintTiming.h"
#include "console/ProductConsole.h"
#include "console/StandInFace.h"
#include "devtools/GalleryConsole.h"
#include "processor/AmpProcessor.h"
#include "products/ProductRegistry.h"

#include <chrono>

namespace
{
const char* const amps[] = { "MossdenAmp", "BrassLarkAmp", "TinFinchAmp", "CopperWrenAmp", "MorrowgateAmp" };

struct Amp
{
    explicit Amp (int index)
        : product (amps[index]),
          owner (tonewell::products::createForCode (tonewell::devtools::ampCodeOf (product), juce::AudioProcessor::wrapperType_VST3)),
          processor (dynamic_cast<tonewell::AmpProcessor&> (*owner)),
          places (*tonewell::face::StandInFace::placesFor (product))
    {
    }

    std::unique_ptr<tonewell::face::ProductConsole> open() const
    {
        return std::make_unique<tonewell::face::ProductConsole> (processor, tonewell::devtools::consoleArt (product), places);
    }

    juce::String product;
    std::unique_ptr<juce::AudioProcessor> owner;
    tonewell::AmpProcessor& processor;
    tonewell::face::ConsolePlaces places;
};

void ConsoleRepaint (benchmark::State& state)
{
    Amp amp ((int) state.range (0));
    auto console = amp.open();
    console->setSize (1672, 941);
    state.SetLabel (amp.product.toStdString());
    const auto ms = tonewell::bench::paintTimes (state, *console, 200, [&amp, &console] (int frame) {
        amp.processor.meters.inputLevelDb = -40.0f + (float) (frame % 40);
        amp.processor.meters.outputLevelDb = -30.0f + (float) (frame % 30);
        console->inputMeter.timerCallback();
        console->outputMeter.timerCallback();
    });
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
}

void ConsoleConstruction (benchmark::State& state)
{
    Amp amp ((int) state.range (0));
    state.SetLabel (amp.product.toStdString());
    const auto art = tonewell::devtools::consoleArt (amp.product);
    std::vector<double> ms;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        tonewell::face::ProductConsole console (amp.processor, art, amp.places);
        ms.push_back (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize (console.getWidth());
    }
    std::sort (ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
}
} // namespace

BENCHMARK (ConsoleRepaint)->DenseRange (0, 4)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (ConsoleConstruction)->DenseRange (0, 4)->Iterations (20)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    return runGuiBenchmarks (argc, argv);
}
