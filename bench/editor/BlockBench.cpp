// Repaint of the strip's effect blocks at their design sizes (GATE and LIMIT 80 x 200,
// DRIVE 250 x 200, COMP 320 x 200). Every frame first gets fresh live data: new lamp levels
// and one lamp poll, new drive peaks and one column tick, a new stretch of compressor
// history (a new entry every 5 ms of a 33 ms frame) pulled by the graph. The peer is a plain
// block frame of the same title and size, painted in the same run.
#include "editor/BlockFrame.h"
#include "editor/CompBlock.h"
#include "editor/DriveBlock.h"
#include "editor/FaceplateView.h"
#include "editor/GuardBlock.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr int framesPerRun = 300;
const char* const stations[] = { "GATE", "LIMIT", "DRIVE", "COMP" };

struct Rig
{
    Rig()
    {
        for (const char* id : { "comp_present", "drive_present", "gate_on", "comp_on", "drive_on" })
            processor->getParameterTree().getParameter (id)->setValueNotifyingHost (1.0f);
        strip = std::make_unique<tonewell::FaceplateView> (*processor);
        strip->setSize (1386, 412);
    }

    // New levels and history for one frame of about 33 ms.
    void freshen (tonewell::BlockFrame& block)
    {
        auto& m = processor->meters;
        m.inputLevelDb = level (random);
        m.gateGainDb = reduction (random);
        m.limiterReductionDb = reduction (random) / 6.0f;
        m.driveInPeak = amplitude (random);
        m.driveOutPeak = amplitude (random);
        auto& feed = const_cast<tonewell::dsp::CompGraphFeed&> (processor->getCompGraphFeed());
        for (int k = 0; k < 7; ++k)
        {
            const auto slot = static_cast<size_t> (written % tonewell::dsp::CompGraphFeed::ringSize);
            feed.inputLevel[slot] = amplitude (random);
            feed.outputLevel[slot] = amplitude (random);
            feed.compressedLevel[slot] = amplitude (random);
            feed.minimumGainDb[slot] = reduction (random) / 3.0f;
            feed.continuity[slot] = 1;
            feed.writeCount = ++written;
        }
        if (auto* guard = dynamic_cast<tonewell::GuardBlock*> (&block))
            guard->getLamp().poll();
        if (auto* drive = dynamic_cast<tonewell::DriveBlock*> (&block))
            drive->getLevels().timerCallback();
        if (auto* comp = dynamic_cast<tonewell::CompBlock*> (&block))
        {
            comp->getGraph().pullHistory();
            comp->getGrColumn().poll (true);
        }
    }

    std::unique_ptr<tonewell::AmpProcessor> processor = std::make_unique<tonewell::AmpProcessor> (tonewell::rigProduct());
    std::unique_ptr<tonewell::FaceplateView> strip;
    std::mt19937 random { 11 };
    std::uniform_real_distribution<float> level { -60.0f, 0.0f };
    std::uniform_real_distribution<float> reduction { -40.0f, 0.0f };
    std::uniform_real_distribution<float> amplitude { 0.0f, 1.0f };
    std::int32_t written = 0;
};

template <typename Freshen>
void paintFrames (benchmark::State& state, juce::Component& component, Freshen freshen)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true, juce::SoftwareImageType());
    std::vector<double> ms (framesPerRun);
    for (auto _ : state)
    {
        for (int frame = 0; frame < framesPerRun; ++frame)
        {
            freshen();
            juce::Graphics g (image);
            const auto start = std::chrono::steady_clock::now();
            component.paintEntireComponent (g, true);
            ms[static_cast<size_t> (frame)] = std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count();
        }
        benchmark::DoNotOptimize (image.getPixelAt (5, 5));
    }
    std::sort (ms.begin(), ms.end());
    state.counters["median_us"] = ms[ms.size() / 2];
    state.counters["worst_us"] = ms.back();
}

void EffectBlockRepaint (benchmark::State& state)
{
    Rig rig;
    auto* block = rig.strip->blockFor (stations[state.range (0)]);
    state.SetLabel ((juce::String (stations[state.range (0)]) + " " + juce::String (block->getWidth()) + "x" + juce::String (block->getHeight())).toStdString());
    paintFrames (state, *block, [&] { rig.freshen (*block); });
}

void PlainFrameRepaint (benchmark::State& state)
{
    Rig rig;
    const auto* block = rig.strip->blockFor (stations[state.range (0)]);
    tonewell::BlockFrame plain (block->getTitle(), 1);
    plain.setHasPowerButton (false);
    plain.setSize (block->getWidth(), block->getHeight());
    state.SetLabel (stations[state.range (0)] + std::string (" stand-in"));
    paintFrames (state, plain, [&] { rig.freshen (plain); });
}
} // namespace

BENCHMARK (EffectBlockRepaint)->DenseRange (0, 3)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (PlainFrameRepaint)->DenseRange (0, 3)->Iterations (1)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    juce::ScopedJuceInitialiser_GUI gui;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
