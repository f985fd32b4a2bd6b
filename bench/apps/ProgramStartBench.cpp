// An amp program from its start to its first painted console, per product (argument: the
// product's place in the list), with the build's art: the holder and its processor, the
// audio device search, the console and its window, and the window's first paint through
// its real peer (needs a display: run under xvfb-run). The first start of each product in
// the process also decodes its art ("first_ms"); the time per iteration is a start with
// the art already decoded. The process's own start (exec, JUCE) is not in it.
#include "CheckoutPaths.h"
#include "GuiBenchMain.h"

#include "apps/AmpProgram.h"
#include "apps/ProgramBinding.h"
#include "products/MossdenProduct.h"
#include "products/SolvaneProduct.h"
#include "products/WherryProducts.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <chrono>
#include <cstdlib>

namespace
{
struct Program
{
    const char* name;
    const tonewell::Product& (*record)();
};
const Program programs[] = {
    { "MossdenAmp", tonewell::mossden::product },       { "BrassLarkAmp", tonewell::brasslark::product },
    { "TinFinchAmp", tonewell::tinfinch::product },     { "CopperWrenAmp", tonewell::copperwren::product },
    { "MorrowgateAmp", tonewell::solvane::product },
};
const Program* chosen = &programs[0];

double startOnce (const juce::File& settingsFile)
{
    juce::PropertiesFile::Options options;
    juce::PropertiesFile settings (settingsFile, options);
    const auto begin = std::chrono::steady_clock::now();
    tonewell::AmpProgram program (chosen->name, &settings);
    auto& window = program.getWindow();
    window.setVisible (true);
    if (auto* peer = window.getPeer())
    {
        window.repaint();
        peer->performAnyPendingRepaintsNow();
    }
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - begin).count();
}

void ProgramStart (benchmark::State& state)
{
    chosen = &programs[state.range (0)];
    state.SetLabel (chosen->name);
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("program-start", "");
    folder.createDirectory();
    const auto settingsFile = folder.getChildFile (juce::String (chosen->name) + ".settings");
    state.counters["first_ms"] = startOnce (settingsFile);
    for (auto _ : state)
    {
        const double ms = startOnce (settingsFile);
        state.SetIterationTime (ms / 1000.0);
    }
    folder.deleteRecursively();
}
} // namespace

// The holder asks for its processor here, as in the program of the chosen product.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return tonewell::createBoundProcessor (chosen->record);
}

BENCHMARK (ProgramStart)->DenseRange (0, 4)->Iterations (5)->UseManualTime()->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    // The build's art unless another factory folder is named; no JACK server is started.
    setenv ("TONEWELL_FACTORY_DIR", TONEWELL_FACTORY, 0);
    setenv ("JACK_NO_START_SERVER", "1", 1);
    return runGuiBenchmarks (argc, argv);
}
