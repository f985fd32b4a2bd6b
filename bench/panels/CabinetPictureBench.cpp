// Paint cost of the cabinet block's two pictures at the block's size in the strip at the
// editor's design size (the CAB IR block of the rig strip, 1386 x 412). Drawn cabinet: every
// frame shows the next featured guitar cabinet with fresh microphone positions. Wave view: a
// loaded 200 ms IR with trim, both filters and their handles shown, every frame with a fresh
// trim point, filter frequencies and hovered handle. The peer is a plain block frame of the
// same size painted in the same run.
#include "GuiBenchMain.h"
#include "PaintTiming.h"
#include "appkit/IrWaveView.h"
#include "cabinet/DecodeIr.h"
#include "cabinet/Presets.h"
#include "devtools/CabinetPictures.h"
#include "editor/BlockFrame.h"
#include "rigwindow/FaceplateView.h"
#include "panels/CabinetSketch.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

namespace
{
constexpr int framesPerRun = 300;

// The CAB IR block's size in the rig strip at the editor's design size.
juce::Rectangle<int> blockSize()
{
    static const auto size = [] {
        tonewell::AmpProcessor processor (tonewell::rigProduct());
        tonewell::FaceplateView strip (processor);
        strip.setSize (1386, 412);
        const auto* block = strip.blockFor ("CAB IR");
        return block != nullptr ? block->getLocalBounds() : juce::Rectangle<int> (0, 0, 300, 200);
    }();
    return size;
}

template <typename Freshen>
void paintFrames (benchmark::State& state, juce::Component& component, Freshen freshen)
{
    const auto ms = tonewell::bench::paintTimes (state, component, framesPerRun, freshen, true);
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
    state.counters["width"] = component.getWidth();
    state.counters["height"] = component.getHeight();
}

struct Fresh
{
    std::mt19937 random { 11 };
    float uniform (float lo, float hi) { return std::uniform_real_distribution<float> (lo, hi) (random); }
};

void DrawnCabinetPaint (benchmark::State& state)
{
    cabir::selectCatalog (2);
    const auto& featured = cabir::Presets::top12 (2);
    const auto& kinds = cabir::currentCatalog().kinds;
    tonewell::CabinetSketch sketch;
    sketch.setSize (blockSize().getWidth(), blockSize().getHeight());
    Fresh fresh;
    paintFrames (state, sketch, [&] (int frame) {
        const auto& preset = featured[(size_t) frame % featured.size()];
        sketch.kindIndex = (int32_t) (std::find_if (kinds.begin(), kinds.end(), [&] (const cabir::CabKind& k) { return k.key == preset.state.box; })
                                      - kinds.begin());
        sketch.setup = cabir::CabPicker::Setup::of (preset.state);
        sketch.setup.micA.x = fresh.uniform (-1.5f, 1.5f);
        sketch.setup.micA.y = fresh.uniform (-1.5f, 1.5f);
        sketch.setup.micBOn = true;
    });
}

void WaveViewPaint (benchmark::State& state)
{
    vardo::appkit::IrWaveView view (&tonewell::decodeIr);
    view.setSize (blockSize().getWidth(), blockSize().getHeight());
    view.accentColour = 0xffff8a3du;
    view.waveColour = 0xff9778ffu;
    view.shortInfo = view.showFilters = view.hpfOn = view.lpfOn = view.trimOn = view.trimManual = true;
    const auto ir = tonewell::devtools::sampleIrWav();
    view.loadIr (ir.getData(), ir.getSize());
    Fresh fresh;
    paintFrames (state, view, [&] (int frame) {
        view.trimFraction = fresh.uniform (0.1f, 1.0f);
        view.hpfHz = fresh.uniform (view.hpfMin, view.hpfMax);
        view.lpfHz = fresh.uniform (view.lpfMin, view.lpfMax);
        view.hoverMode = frame % 4;
    });
}

void PlainFramePaint (benchmark::State& state)
{
    tonewell::BlockFrame plain ("Cab", 0);
    plain.setHasPowerButton (false);
    plain.setSize (blockSize().getWidth(), blockSize().getHeight());
    paintFrames (state, plain, [&] (int) { plain.repaint(); });
}
} // namespace

BENCHMARK (DrawnCabinetPaint)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (WaveViewPaint)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (PlainFramePaint)->Iterations (1)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    return runGuiBenchmarks (argc, argv);
}
