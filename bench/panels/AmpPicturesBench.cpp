// The AMP station with its pictures live. First, the message thread's CPU share while the
// panel sits in a window (900 x 300) showing one picture, its scopes repainting themselves
// 30 times a second, the processor's own 30 Hz tick running, and audio (a plucked tone, 48 kHz,
// 256-sample blocks) going through the processor in real time on another thread; the peers
// are the same with the EQ page shown (argument 7) and the processor with no panel.
// Second, each picture's paint at the panel's picture size, every frame after a fresh block
// went through the processor; the peer is the empty dark panel (a mode that draws nothing)
// on the same frames.
#include "GuiBenchMain.h"
#include "PaintTiming.h"
#include "panels/CapturedBlockPanel.h"
#include "editor/DeviceScope.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

// The program's own message loop: wait in the event queue for the next message.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + static_cast<double> (t.tv_nsec) * 1e-9;
}

// A plucked tone with harmonics, restruck every 0.6 s.
void fillPluck (juce::AudioBuffer<float>& buffer, long long& n)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i, ++n)
    {
        const double t = static_cast<double> (n % 28800) / rate;
        const double w = 2.0 * juce::MathConstants<double>::pi * 110.0 * static_cast<double> (n) / rate;
        const float x = static_cast<float> (0.5 * std::exp (-3.0 * t) * (std::sin (w) + 0.4 * std::sin (2.0 * w + 0.3)));
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.setSample (ch, i, x);
    }
}

std::unique_ptr<tonewell::AmpProcessor> preparedRig()
{
    auto processor = std::make_unique<tonewell::AmpProcessor> (tonewell::rigProduct());
    processor->setRateAndBufferSizeDetails (rate, block);
    processor->prepareToPlay (rate, block);
    processor->timerCallback();
    return processor;
}

std::unique_ptr<tonewell::CapturedBlockPanel> panelFor (tonewell::AmpProcessor& processor)
{
    auto panel = std::make_unique<tonewell::CapturedBlockPanel> (processor, processor.getCapturedBlock(), "Amp", "preamp", 0,
                                                                 processor.getPostEqTap(), processor.getPreEqTap());
    panel->setSize (900, 300);
    return panel;
}

struct Tick : juce::Timer
{
    explicit Tick (tonewell::AmpProcessor& p) : processor (p) { startTimerHz (30); }
    void timerCallback() override { processor.timerCallback(); }
    tonewell::AmpProcessor& processor;
};

void shareWithAudio (benchmark::State& state, bool withPanel)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        state.SkipWithError ("needs a display (run under xvfb-run)");
        return;
    }
    auto processor = preparedRig();
    std::unique_ptr<tonewell::CapturedBlockPanel> panel;
    if (withPanel)
    {
        const int viz = static_cast<int> (state.range (0));
        state.SetLabel (tonewell::CapturedBlockPanel::pictureName (viz, false).toStdString());
        panel = panelFor (*processor);
        panel->setViz (viz);
        panel->addToDesktop (0);
        panel->setVisible (true);
    }
    Tick tick (*processor);

    std::atomic<bool> running { true };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        long long n = 0;
        auto next = std::chrono::steady_clock::now();
        while (running.load())
        {
            fillPluck (buffer, n);
            processor->processBlock (buffer, midi);
            next += std::chrono::microseconds (static_cast<long long> (1e6 * block / rate));
            std::this_thread::sleep_until (next);
        }
    });

    double share = 0.0;
    for (auto _ : state)
    {
        auto loopFor = [] (int ms) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (ms);
            while (std::chrono::steady_clock::now() < end)
                juce::dispatchNextMessageOnSystemQueue (false);
        };
        loopFor (500); // settle: WAVE takes its width, the history fills
        const double cpu0 = threadCpuSeconds();
        const auto wall0 = std::chrono::steady_clock::now();
        loopFor (5000);
        const double cpu = threadCpuSeconds() - cpu0;
        share = 100.0 * cpu / std::chrono::duration<double> (std::chrono::steady_clock::now() - wall0).count();
    }
    running = false;
    audio.join();
    tick.stopTimer();
    panel.reset();
    processor->releaseResources();
    state.counters["message_thread_cpu_percent"] = share;
}

void AmpPanelLiveWithAudio (benchmark::State& state)
{
    shareWithAudio (state, true);
}

void ProcessorAloneWithAudio (benchmark::State& state)
{
    shareWithAudio (state, false);
}

// One picture's paint at the panel's picture size; mode 9 draws only the dark panel.
void PicturePaint (benchmark::State& state)
{
    const int mode = static_cast<int> (state.range (0));
    state.SetLabel (mode == 9 ? "empty panel (peer)" : tonewell::CapturedBlockPanel::pictureName (mode, false).toStdString());
    auto processor = preparedRig();
    const auto area = panelFor (*processor)->getPictureArea();
    tonewell::DeviceScope scope (processor->getAmpMonitorFeed());
    scope.mode = mode;
    scope.setSize (area.getWidth(), area.getHeight());
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    long long n = 0;
    auto playBlock = [&] {
        fillPluck (buffer, n);
        processor->processBlock (buffer, midi);
    };
    // WAVE asks for its width, then three seconds of history fill in.
    juce::Image first (juce::Image::ARGB, scope.getWidth(), scope.getHeight(), true);
    juce::Graphics g (first);
    scope.paint (g);
    for (int i = 0; i < (int) (3.2 * rate / block); ++i)
        playBlock();
    const auto ms = tonewell::bench::paintTimes (state, scope, 300, [&] (int) { playBlock(); }, true);
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
    state.counters["share_at_30hz_percent"] = ms[ms.size() / 2] * 30.0 / 10.0;
    processor->releaseResources();
}
} // namespace

BENCHMARK (AmpPanelLiveWithAudio)->DenseRange (0, 7)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (ProcessorAloneWithAudio)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (PicturePaint)->Arg (0)->Arg (1)->Arg (2)->Arg (4)->Arg (9)->Iterations (1)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    return runGuiBenchmarks (argc, argv);
}
