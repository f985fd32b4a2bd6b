// The amp consoles with the build's art, one per product (argument: the product's place in
// the list). First, a full repaint of the console at its design size, 1672 x 941, with JUCE's
// software renderer: the picture's cached base, every control, the meters and lamps moving
// between frames; median and worst of 200 paints. Second, the console's construction: its
// controls, bindings and first layout, art already decoded. Third, the message thread's
// share of a core while the console sits idle on screen at its first size, timers running,
// and an audio thread plays through the processor in real time (needs a display: run under
// xvfb-run).
#include "GuiBenchMain.h"
#include "PaintTiming.h"
#include "console/ProductConsole.h"
#include "console/StandInFace.h"
#include "devtools/GalleryConsole.h"
#include "processor/AmpProcessor.h"
#include "products/ProductRegistry.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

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
double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + static_cast<double> (t.tv_nsec) * 1e-9;
}

// The program's own message loop: it waits in the event queue until the next message.
void runLoopFor (int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
    while (std::chrono::steady_clock::now() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

// Blocks of 512 at 48 kHz, each handed over at its real time: a guitar-like tone restruck
// every half second, so the meters and lamps the console polls keep moving.
class RealTimeAudio
{
public:
    explicit RealTimeAudio (juce::AudioProcessor& p) : processor (p), thread ([this] { run(); }) {}
    ~RealTimeAudio()
    {
        running = false;
        thread.join();
    }

private:
    static constexpr double rate = 48000.0;
    static constexpr int block = 512;

    void run()
    {
        const int channels = std::max (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer (channels, block);
        juce::MidiBuffer midi;
        long long n = 0;
        auto next = std::chrono::steady_clock::now();
        while (running.load())
        {
            for (int i = 0; i < block; ++i, ++n)
            {
                const double t = static_cast<double> (n % 24000) / rate;
                const auto x = static_cast<float> (0.5 * std::exp (-4.0 * t) * std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * t));
                for (int ch = 0; ch < channels; ++ch)
                    buffer.setSample (ch, i, x);
            }
            processor.processBlock (buffer, midi);
            next += std::chrono::microseconds (static_cast<long long> (1e6 * block / rate));
            std::this_thread::sleep_until (next);
        }
    }

    juce::AudioProcessor& processor;
    std::atomic<bool> running { true };
    std::thread thread;
};

void ConsoleIdleWithAudio (benchmark::State& state)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        state.SkipWithError ("needs a display (run under xvfb-run)");
        return;
    }
    Amp amp ((int) state.range (0));
    state.SetLabel (amp.product.toStdString());
    amp.processor.setPlayConfigDetails (2, 2, 48000.0, 512);
    amp.processor.prepareToPlay (48000.0, 512);
    auto console = amp.open();
    console->setSize (1024, 576);
    console->addToDesktop (0);
    console->setVisible (true);

    double share = 0.0;
    {
        const RealTimeAudio audio (amp.processor);
        for (auto _ : state)
        {
            runLoopFor (1000); // settle: first paints, art caches
            const double cpu0 = threadCpuSeconds();
            const auto wall0 = std::chrono::steady_clock::now();
            runLoopFor (5000);
            const double cpu = threadCpuSeconds() - cpu0;
            share = 100.0 * cpu / std::chrono::duration<double> (std::chrono::steady_clock::now() - wall0).count();
        }
    }
    console.reset();
    amp.processor.releaseResources();
    state.counters["message_thread_cpu_percent"] = share;
}
} // namespace

BENCHMARK (ConsoleRepaint)->DenseRange (0, 4)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (ConsoleConstruction)->DenseRange (0, 4)->Iterations (20)->Unit (benchmark::kMillisecond);
BENCHMARK (ConsoleIdleWithAudio)->DenseRange (0, 4)->Iterations (1)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    return runGuiBenchmarks (argc, argv);
}
