// The dashboard editor of each wherry product (argument: 0 BrassLark, 1 TinFinch, 2
// CopperWren) on the art the art program draws: a full repaint at the design size, 1672 x
// 941, with JUCE's software renderer, the "1993" view moving behind the glass and the
// header's speed changing between frames; median and worst of 200 frames, each timed from
// the "1993" view's render (on the message thread, as the editor's own frame does it) to the
// end of the paint.
#include "GuiBenchMain.h"
#include "PaintTiming.h"
#include "art/ArtSet.h"
#include "dashboard/BrassLarkEditor.h"
#include "processor/AmpProcessor.h"
#include "products/ProductRegistry.h"

#include <cstdlib>

namespace
{
struct Amp
{
    const char* product;
    const char* code;
    const char* variable;
};
const Amp amps[] = { { "BrassLarkAmp", "Brlk", "BRASSLARK_ART_DIR" }, { "TinFinchAmp", "Tnfc", "TINFINCH_ART_DIR" },
                     { "CopperWrenAmp", "Cpwr", "COPPERWREN_ART_DIR" } };

// The product's art written once a run into a temporary Faces folder its variable points at
// (art kept from an earlier build would show that build's look).
void installArt (const Amp& amp)
{
    static const juce::File faces = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                        .getChildFile ("dash-bench-faces-" + juce::String (juce::Time::currentTimeMillis()));
    const auto folder = faces.getChildFile (amp.product);
    if (! folder.getChildFile ("dashboard.webp").existsAsFile())
        tonewell::art::writeProductArt (faces, amp.product, 3);
    setenv (amp.variable, folder.getFullPathName().toRawUTF8(), 1);
}

void DashboardRepaint (benchmark::State& state)
{
    const auto& amp = amps[state.range (0)];
    installArt (amp);
    auto owner = tonewell::products::createForCode (amp.code, juce::AudioProcessor::wrapperType_VST3);
    auto& processor = dynamic_cast<tonewell::AmpProcessor&> (*owner);
    tonewell::brasslark::BrassLarkEditor editor (processor);
    editor.setSize (1672, 941);
    editor.windscreen->setMode (1);
    state.SetLabel (amp.product);
    const auto ms = tonewell::bench::frameTimes (
        state, editor, 200,
        [&editor, &processor] (int frame) {
            processor.meters.inputLevelDb = -40.0f + (float) (frame % 40);
            editor.inputMeter.timerCallback();
            editor.navHeader.timerCallback();
        },
        [&editor] (int) { editor.windscreen->renderCpu (true); });
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
}
} // namespace

BENCHMARK (DashboardRepaint)->DenseRange (0, 2)->Iterations (1)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    return runGuiBenchmarks (argc, argv);
}
