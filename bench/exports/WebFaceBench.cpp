// The amp web face without its fixed pauses, on the Mossden console with plain art: the
// cabin set (the stage picture at 2x and its three WebP files), the console's sprites, one
// poster (live, still and hole sets; the frame handed over at once) and a whole export with
// two poses (the 2.5 s settling pauses run at once). Times are what the message thread is
// blocked for.
#include "GuiBenchMain.h"
#include "console/BackdropPicture.h"
#include "console/Console.h"
#include "console/FaceArt.h"
#include "console/StandInFace.h"
#include "face/WebpWriter.h"
#include "processor/AmpProcessor.h"
#include "products/ProductRegistry.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using tonewell::face::Console;

// Plans poses with live frames as a product's extras do.
class PosterConsole : public Console
{
public:
    using Console::Console;
    // Copied into the plan each time webExtras runs, so set it before an export:
    // webFaceWholeExport sets 2, while webFacePoster leaves it at 0 and asks for pose 0 directly.
    int poses = 0;

    void webExtras (const juce::File&, juce::DynamicObject&, juce::DynamicObject&) override
    {
        posterPlan.poseCount = poses;
        // The live frame below has the window's 1440 x 270 pixels, the still half of each side,
        // 720 x 135.
        posterPlan.window = { 116.0f, 48.0f, 1440.0f, 270.0f };
        posterPlan.still = [] (int) { return juce::Image (juce::Image::RGB, 720, 135, true); };
        // Calls deliver before returning, so no waiting for a frame enters the times.
        posterPlan.live = [] (int, std::function<void (juce::Image)> deliver) { deliver (juce::Image (juce::Image::RGB, 1440, 270, true)); };
    }
};

struct Bench
{
    juce::TemporaryFile folder { "webface" };
    std::unique_ptr<juce::AudioProcessor> owner = tonewell::products::createForCode ("Mssd", juce::AudioProcessor::wrapperType_VST3);
    tonewell::face::FaceArt art;
    // Built on the processor that owner holds, so owner has to outlive it; the destructor resets
    // it first.
    std::unique_ptr<PosterConsole> console;

    Bench()
    {
        // The pieces of art are filled in before lookOf reads them further down.
        art.drive = tonewell::face::FaceArt::plainKnob (128, juce::Colours::grey);
        art.tone = tonewell::face::FaceArt::plainKnob (96, juce::Colours::grey);
        art.sliderCap = tonewell::face::FaceArt::plainCap (32, 64, juce::Colours::grey);
        art.faderCap = tonewell::face::FaceArt::plainCap (64, 32, juce::Colours::grey);
        juce::Image backdrop (juce::Image::ARGB, 1672, 941, true);
        juce::Graphics g (backdrop);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff241c3a), 0, 0, juce::Colour (0xff9778ff), 1672, 941, false));
        // Rows 300 to 940 are painted and the top 300 stay transparent. The gradient runs from
        // corner to corner of the whole picture, so the first painted pixel at the left is already
        // about 8% along it.
        g.fillRect (0, 300, 1672, 641);
        console = std::make_unique<PosterConsole> (dynamic_cast<tonewell::AmpProcessor&> (*owner),
                                             std::make_unique<tonewell::face::BackdropPicture> (backdrop),
                                             *tonewell::face::StandInFace::placesFor ("MossdenAmp"),
                                             tonewell::face::StandInFace::lookOf (art));
        // Drops the delay and runs the step inside the call that asked for it, so chained steps
        // nest on the stack and are done when that call returns.
        console->afterDelay = [] (int, std::function<void()> step) { step(); };
        // TemporaryFile only picks a free name; the folder itself has to be made before anything
        // is written into it.
        folder.getFile().createDirectory();
    }

    ~Bench()
    {
        console.reset();
        // TemporaryFile's own clean-up removes a folder only when it is empty, so the contents go
        // here.
        folder.getFile().deleteRecursively();
    }
};

void webFaceCabinSet (benchmark::State& state)
{
    Bench bench;
    for (auto _ : state)
    {
        // Rendered inside the loop, so the time covers drawing the stage as well as encoding it.
        const auto cabin = tonewell::face::stageImage (*bench.console->picture);
        tonewell::face::writeWebpSet (bench.folder.getFile(), "cabin", cabin, "cabin", 80.0f);
    }
}
BENCHMARK (webFaceCabinSet)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);

void webFaceSprites (benchmark::State& state)
{
    Bench bench;
    for (auto _ : state)
    {
        // Each pass starts with no bounds, so the counter after the loop is that of one pass, not
        // a sum over five.
        bench.console->spriteBounds.clear();
        for (const auto& sprite : bench.console->sprites)
            bench.console->addSprite (bench.folder.getFile(), sprite.name, sprite.image);
    }
    state.counters["sprites"] = (double) bench.console->spriteBounds.size();
}
BENCHMARK (webFaceSprites)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (5);

void webFacePoster (benchmark::State& state)
{
    Bench bench;
    // Plain stack objects will do because the override ignores them; a juce::var holding one would
    // try to delete it on letting go.
    juce::DynamicObject root, world;
    // Fills posterPlan once, outside the timed loop, before the poster is shot.
    bench.console->webExtras ({}, root, world);
    for (auto _ : state)
        bench.console->shootPoster (bench.folder.getFile(), 0, "poster", {});
}
BENCHMARK (webFacePoster)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (3);

void webFaceWholeExport (benchmark::State& state)
{
    Bench bench;
    bench.console->poses = 2;
    for (auto _ : state)
        bench.console->exportForWeb (bench.folder.getFile());
    // Counts the files directly in the folder; those in subfolders are left out.
    state.counters["files"] = (double) bench.folder.getFile().getNumberOfChildFiles (juce::File::findFiles);
}
BENCHMARK (webFaceWholeExport)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (1);
} // namespace

int main (int argc, char** argv)
{
    return runGuiBenchmarks (argc, argv);
}
