// The rig editor's drawing cost. Repaint: every frame gets fresh meter levels and one timer
// tick of each column, then the whole editor is painted at its design size into an image by
// JUCE's software renderer; JUCE's generic editor of the same processor, at the same size
// and on the same levels, is the peer. Idle: the editor on screen (Xvfb) with audio running
// on its own thread; the figure is the message thread's CPU time over the wall time, under
// the program's own blocking loop (argument 0) and under a polling loop (argument 1).
#include "GuiBenchMain.h"
#include "PaintTiming.h"
#include "rigwindow/AmpEditor.h"
#include "editor/DelayBlock.h"
#include "editor/EqSection.h"
#include "rigwindow/FaceplateView.h"
#include "editor/ReverbBlock.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <random>
#include <thread>
#include <vector>

// JUCE's own step of the message loop (defined in juce_events, declared in no public header):
// waits for and dispatches the next message when the argument is false.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
constexpr int framesPerRun = 200;
constexpr int designWidth = 1482;
constexpr int designHeight = 540;

std::unique_ptr<tonewell::AmpProcessor> widestRig()
{
    auto processor = std::make_unique<tonewell::AmpProcessor> (tonewell::rigProduct());
    for (const char* id : { "comp_present", "drive_present" })
        processor->getParameterTree().getParameter (id)->setValueNotifyingHost (1.0f);
    return processor;
}

// Paints `framesPerRun` frames and reports the median and worst milliseconds per frame.
template <typename Freshen>
void paintFrames (benchmark::State& state, juce::Component& component, Freshen freshen)
{
    const auto ms = tonewell::bench::paintTimes (state, component, framesPerRun, freshen);
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
}

struct Levels
{
    std::mt19937 random { 7 };
    std::uniform_real_distribution<float> db { -60.0f, 0.0f };

    void feed (tonewell::AmpProcessor& processor)
    {
        processor.meters.inputLevelDb = db (random);
        processor.meters.outputLevelDb = db (random);
    }
};

void RigEditorRepaint (benchmark::State& state)
{
    auto processor = widestRig();
    std::unique_ptr<tonewell::AmpEditor> editor (dynamic_cast<tonewell::AmpEditor*> (processor->createEditor()));
    editor->setSize (designWidth, designHeight);
    Levels levels;
    paintFrames (state, *editor, [&] (int) {
        levels.feed (*processor);
        editor->getInColumn().timerCallback();
        editor->getOutColumn().timerCallback();
    });
}

void GenericEditorRepaint (benchmark::State& state)
{
    auto processor = widestRig();
    juce::GenericAudioProcessorEditor editor (*processor);
    editor.setSize (designWidth, designHeight);
    Levels levels;
    paintFrames (state, editor, [&] (int) { levels.feed (*processor); });
}

// The DELAY block at its size in the strip: every frame one block of a tone at a fresh level
// goes through the processor (untimed), the block's timer ticks, then the block is painted.
// The peer is an empty block frame of the same size, the picture the strip had before.
void DelayBlockRepaint (benchmark::State& state)
{
    auto processor = widestRig();
    processor->getParameterTree().getParameter ("delay_on")->setValueNotifyingHost (1.0f);
    processor->prepareToPlay (48000.0, 512);
    std::unique_ptr<tonewell::AmpEditor> editor (dynamic_cast<tonewell::AmpEditor*> (processor->createEditor()));
    editor->setSize (designWidth, designHeight);
    auto* block = dynamic_cast<tonewell::DelayBlock*> (editor->getFaceplate().blockFor ("DELAY"));
    if (block == nullptr)
    {
        state.SkipWithError ("the strip has no delay block");
        return;
    }
    block->isPictureShowing = [] { return true; };
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    std::mt19937 random { 11 };
    std::uniform_real_distribution<float> level { 0.0f, 0.9f };
    paintFrames (state, *block, [&] (int frame) {
        const float a = level (random);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, a * std::sin (0.05f * static_cast<float> (frame * 512 + i)));
        processor->processBlock (buffer, midi);
        block->timerCallback();
    });
    state.counters["width"] = block->getWidth();
    state.counters["height"] = block->getHeight();
    processor->releaseResources();
}

// The REVERB block at its size in the strip, a fresh LOW CUT every frame (its curve and
// line move; the decay picture stays, as it only changes with type, MIX, DECAY and PRE).
void ReverbBlockRepaint (benchmark::State& state)
{
    auto processor = widestRig();
    std::unique_ptr<tonewell::AmpEditor> editor (dynamic_cast<tonewell::AmpEditor*> (processor->createEditor()));
    editor->setSize (designWidth, designHeight);
    auto* block = dynamic_cast<tonewell::ReverbBlock*> (editor->getFaceplate().blockFor ("REVERB"));
    if (block == nullptr)
    {
        state.SkipWithError ("the strip has no reverb block");
        return;
    }
    const auto until = juce::Time::getMillisecondCounter() + 5000;
    while (block->getTailCurve().empty() && juce::Time::getMillisecondCounter() < until)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    auto* lowCut = processor->getParameterTree().getParameter ("reverb_hpf_hz");
    std::mt19937 random { 5 };
    std::uniform_real_distribution<float> position { 0.0f, 1.0f };
    paintFrames (state, *block, [&] (int) { lowCut->setValueNotifyingHost (position (random)); });
}

// The EQ section in a host block of 560 x 330, a fresh low-shelf gain every frame, so the
// cascade is redesigned and the curve recomputed per frame.
void EqSectionRepaint (benchmark::State& state)
{
    struct Host : tonewell::BlockFrame
    {
        explicit Host (juce::AudioProcessorValueTreeState& tree) : BlockFrame ("Amp", 0), section (tree) { section.setStandard (tonewell::EqSection::guitar, *this); }
        void layoutBody (juce::Rectangle<int> body) override
        {
            section.curve.setBounds (body.removeFromTop (body.getHeight() - 96));
            section.placeKnobs (body);
        }
        tonewell::EqSection section;
    };
    auto processor = widestRig();
    Host host (processor->getParameterTree());
    host.setSize (560, 330);
    auto* gain = processor->getParameterTree().getParameter ("preamp_eq_lo_db");
    std::mt19937 random { 3 };
    std::uniform_real_distribution<float> position { 0.0f, 1.0f };
    paintFrames (state, host, [&] (int) { gain->setValueNotifyingHost (position (random)); });
}

void EmptyBlockFrameRepaint (benchmark::State& state)
{
    tonewell::BlockFrame frame ("Delay", 1);
    frame.setSize (420, 200);
    paintFrames (state, frame, [] (int) {});
}

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + static_cast<double> (t.tv_nsec) * 1e-9;
}

// The EQ section in a block of its own, as the amp block will carry it, fed by the
// processor's EQ spectrum taps.
struct EqWindow : tonewell::BlockFrame
{
    explicit EqWindow (tonewell::AmpProcessor& processor) : BlockFrame ("Amp", 0), section (processor.getParameterTree())
    {
        section.setStandard (tonewell::EqSection::guitar, *this);
        section.setTaps (processor.getPostEqTap(), processor.getPreEqTap(), [&processor] { return processor.getSampleRate(); });
    }
    void layoutBody (juce::Rectangle<int> body) override
    {
        section.curve.setBounds (body.removeFromTop (body.getHeight() - 96));
        section.placeKnobs (body);
    }
    tonewell::EqSection section;
};

// The message loop as the measurement runs it. `blocking` is the program's own loop: it
// waits in the event queue until the next message. `polling` is runDispatchLoopUntil's way,
// also that of JUCE's fallback message thread in a plug-in: dispatch what is pending, else
// sleep a millisecond; its wake-ups cost the thread about as much as an idle rig does.
enum class Loop
{
    blocking = 0,
    polling = 1
};

void runLoopFor (Loop loop, int milliseconds)
{
    if (loop == Loop::polling)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
        return;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
    while (std::chrono::steady_clock::now() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

// What runs on the message thread while it is measured. The peers: the same processor and
// audio with no editor, so the processor's own timer shows apart from the editor's share,
// and the bare loop serving one empty 30 Hz timer, the floor any timer pays.
enum class Setup
{
    editor,
    editorAndEq, // the editor and the EQ section's window (560 x 330, curve and spectra at 30 Hz)
    processorAlone,
    emptyLoop
};

struct EmptyTimer : juce::Timer
{
    void timerCallback() override {}
};

void idleWithAudio (benchmark::State& state, Setup setup)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        state.SkipWithError ("needs a display (run under xvfb-run)");
        return;
    }
    const auto loop = static_cast<Loop> (state.range (0));
    // The second argument, when given: 1 = the audio runs but nobody plays (silence in).
    const bool silent = state.range (1) == 1;
    state.SetLabel (std::string (loop == Loop::blocking ? "blocking loop" : "polling loop")
                    + (silent ? ", silence in" : ", a tone restruck every 0.5 s"));

    EmptyTimer emptyTimer;
    std::unique_ptr<tonewell::AmpProcessor> processor;
    if (setup == Setup::emptyLoop)
        emptyTimer.startTimerHz (30);
    else
        processor = widestRig();
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    if (processor != nullptr)
        processor->prepareToPlay (rate, block);
    std::unique_ptr<tonewell::AmpEditor> editor;
    if (setup == Setup::editor || setup == Setup::editorAndEq)
    {
        editor.reset (dynamic_cast<tonewell::AmpEditor*> (processor->createEditor()));
        editor->setSize (designWidth / 2, designHeight / 2);
        editor->addToDesktop (0);
        editor->setVisible (true);
    }
    std::unique_ptr<EqWindow> eq;
    if (setup == Setup::editorAndEq)
    {
        eq = std::make_unique<EqWindow> (*processor);
        eq->setSize (560, 330);
        eq->addToDesktop (0);
        eq->setVisible (true);
    }

    // Audio in real time: a guitar-like decaying tone, restruck every half second (or silence).
    std::atomic<bool> running { true };
    std::thread audio ([&] {
        if (processor == nullptr)
            return;
        const int channels = std::max (processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer (channels, block);
        juce::MidiBuffer midi;
        long long n = 0;
        auto next = std::chrono::steady_clock::now();
        while (running.load())
        {
            for (int i = 0; i < block; ++i, ++n)
            {
                const double t = static_cast<double> (n % 24000) / rate;
                const float x = silent ? 0.0f : static_cast<float> (0.5 * std::exp (-4.0 * t) * std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * t));
                for (int ch = 0; ch < channels; ++ch)
                    buffer.setSample (ch, i, x);
            }
            processor->processBlock (buffer, midi);
            next += std::chrono::microseconds (static_cast<long long> (1e6 * block / rate));
            std::this_thread::sleep_until (next);
        }
    });

    double share = 0.0;
    for (auto _ : state)
    {
        runLoopFor (loop, 500); // settle
        const double cpu0 = threadCpuSeconds();
        const auto wall0 = std::chrono::steady_clock::now();
        runLoopFor (loop, 5000);
        const double cpu = threadCpuSeconds() - cpu0;
        const double wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - wall0).count();
        share = 100.0 * cpu / wall;
    }
    running = false;
    audio.join();
    emptyTimer.stopTimer();
    eq.reset();
    editor.reset();
    if (processor != nullptr)
        processor->releaseResources();
    state.counters["message_thread_cpu_percent"] = share;
}

void RigEditorIdleWithAudio (benchmark::State& state)
{
    idleWithAudio (state, Setup::editor);
}

void RigEditorAndEqIdleWithAudio (benchmark::State& state)
{
    idleWithAudio (state, Setup::editorAndEq);
}

void ProcessorAloneIdleWithAudio (benchmark::State& state)
{
    idleWithAudio (state, Setup::processorAlone);
}

void EmptyMessageLoop (benchmark::State& state)
{
    idleWithAudio (state, Setup::emptyLoop);
}
// The processor's own timer tick, called directly: with nothing changing (argument 0), the
// steady cost of an open rig on the message thread; the peer (argument 1) moves the input
// trim before every tick, as host automation does, so every tick must look at the state.
void ProcessorTimerTick (benchmark::State& state)
{
    auto processor = widestRig();
    processor->prepareToPlay (48000.0, 512);
    const bool moving = state.range (0) == 1;
    state.SetLabel (moving ? "a parameter moving" : "nothing changing");
    auto* trim = processor->getParameterTree().getParameter ("in_trim");
    for (int i = 0; i < 60; ++i)
        processor->timerCallback();
    int n = 0;
    for (auto _ : state)
    {
        if (moving)
            trim->setValueNotifyingHost ((++n % 2) == 0 ? 0.4f : 0.6f);
        processor->timerCallback();
    }
    processor->releaseResources();
}
} // namespace

BENCHMARK (ProcessorTimerTick)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (RigEditorRepaint)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (GenericEditorRepaint)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (DelayBlockRepaint)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (ReverbBlockRepaint)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (EqSectionRepaint)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (EmptyBlockFrameRepaint)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (RigEditorIdleWithAudio)->Iterations (1)->Unit (benchmark::kMillisecond)->Args ({ 0, 0 })->Args ({ 1, 0 })->Args ({ 0, 1 })->Args ({ 1, 1 });
BENCHMARK (RigEditorAndEqIdleWithAudio)->Iterations (1)->Unit (benchmark::kMillisecond)->Args ({ 0, 0 })->Args ({ 1, 0 })->Args ({ 0, 1 })->Args ({ 1, 1 });
BENCHMARK (ProcessorAloneIdleWithAudio)->Iterations (1)->Unit (benchmark::kMillisecond)->Args ({ 0, 0 })->Args ({ 1, 0 });
BENCHMARK (EmptyMessageLoop)->Iterations (1)->Unit (benchmark::kMillisecond)->Args ({ 0, 0 })->Args ({ 1, 0 });

int main (int argc, char** argv)
{
    return runGuiBenchmarks (argc, argv);
}
