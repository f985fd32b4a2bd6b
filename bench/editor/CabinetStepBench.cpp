// The time from the rig editor's right arrow key to the next featured cabinet playing: the
// key steps the CAB IR station, which asks the processor for the preset's rendering; the
// figure ends when the rendering has come back on the message thread and the convolver has
// been given it (the processor's current response changed). The peer asks the processor for
// the same presets directly, in the same run, so the difference is the station's own share.
// Every step goes to a preset other than the one playing; the presets are rendered afresh.
#include "GuiBenchMain.h"
#include "cabinet/Presets.h"
#include "rigwindow/AmpEditor.h"
#include "panels/CabinetBlock.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <memory>

namespace
{
struct Rig
{
    Rig() : processor (std::make_unique<tonewell::AmpProcessor> (tonewell::rigProduct()))
    {
        processor->getParameterTree().getParameter ("cab_on")->setValueNotifyingHost (1.0f);
        processor->prepareToPlay (48000.0, 256);
        editor.reset (tonewell::makeAmpEditor (*processor));
        editor->setSize (1482, 540);
    }
    ~Rig()
    {
        editor.reset();
        processor->releaseResources();
    }

    // Runs the message loop and the housekeeping tick until the playing response changes.
    void waitForNewResponse (const juce::String& before)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds (30);
        while (processor->getCurrentIrName() == before && std::chrono::steady_clock::now() < until)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            processor->timerCallback();
            buffer.clear();
            processor->processBlock (buffer, midi);
        }
    }

    std::unique_ptr<tonewell::AmpProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

template <typename Step>
void timeSteps (benchmark::State& state, Rig& rig, Step step)
{
    int k = 0;
    for (auto _ : state)
    {
        const auto before = rig.processor->getCurrentIrName();
        const auto start = std::chrono::steady_clock::now();
        step (k++);
        rig.waitForNewResponse (before);
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
    }
}

void ArrowKeyToPlaying (benchmark::State& state)
{
    Rig rig;
    timeSteps (state, rig, [&rig] (int) { rig.editor->keyPressed (juce::KeyPress (juce::KeyPress::rightKey)); });
}

void DirectRequestToPlaying (benchmark::State& state)
{
    Rig rig;
    const auto& featured = cabir::Presets::top12 (2);
    timeSteps (state, rig, [&] (int k) { rig.processor->requestCabSynth (featured[static_cast<size_t> (k + 1) % featured.size()].state, false); });
}
} // namespace

BENCHMARK (ArrowKeyToPlaying)->UseManualTime()->Iterations (12)->Repetitions (3)->ReportAggregatesOnly (true)->Unit (benchmark::kMillisecond);
BENCHMARK (DirectRequestToPlaying)->UseManualTime()->Iterations (12)->Repetitions (3)->ReportAggregatesOnly (true)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    return runGuiBenchmarks (argc, argv);
}
