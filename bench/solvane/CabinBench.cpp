// The MorrowgateAmp cabin console on the art the art program draws: opening the CPU cabin
// console (construction, the first light set decoded on the message thread, the first paint)
// with the time it takes and the most memory it holds on the way; a full repaint at the
// design size, 1672 x 941, with JUCE's software renderer and the CPU cabin (no world built
// in), the wheel turning and the needles moving between frames, median and worst of 200
// paints; one light set's build at scale 1 and 2, with its peak; and the share of a core the open console
// takes while the audio runs, with the live world on the GPU (llvmpipe under Xvfb) and with
// the CPU cabin alone: the message thread's own, and the whole process's but the audio
// thread's (timer thread and pools too).
#include "GuiBenchMain.h"
#include "PaintTiming.h"
#include "art/ArtSet.h"
#include "processor/AmpProcessor.h"
#include "products/ProductRegistry.h"
#include "solvane/cabin/SolvaneEditor.h"
#include "solvane/cabin/TurnedLayer.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <time.h>
#include <vector>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
void installArt()
{
    static const juce::File faces = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("solvane-bench-faces");
    const auto folder = faces.getChildFile ("MorrowgateAmp");
    if (! folder.getChildFile ("wheel_flash.webp").existsAsFile())
        tonewell::art::writeProductArt (faces, "MorrowgateAmp", 3);
    setenv ("SOLVANE_ART_DIR", folder.getFullPathName().toRawUTF8(), 1);
}

// A line of /proc/self/status in kB ("VmRSS", "VmHWM"); 0 when it cannot be read.
double statusKb (const char* key)
{
    std::ifstream status ("/proc/self/status");
    std::string line;
    const std::string prefix = std::string (key) + ":";
    while (std::getline (status, line))
        if (line.rfind (prefix, 0) == 0)
            return std::stod (line.substr (prefix.size()));
    return 0.0;
}

// The process's resident peak starts again from what it holds now (Linux 4.0 and later).
void restartPeak()
{
    std::ofstream ("/proc/self/clear_refs") << "5";
}

// Megabytes the resident set rose to above where it stood when `restartPeak` ran.
struct PeakSince
{
    PeakSince() { restartPeak(); rss = statusKb ("VmRSS"); }
    double megabytes() const { return (statusKb ("VmHWM") - rss) / 1024.0; }
    double rss = 0;
};

// From nothing to the first painted cabin: the console built, its first frame (which decodes
// the channel's light set on the message thread) and one whole paint at the design size.
void CabinOpen (benchmark::State& state)
{
    installArt();
    auto owner = tonewell::products::createForCode ("Slvn", juce::AudioProcessor::wrapperType_VST3);
    auto& processor = dynamic_cast<tonewell::AmpProcessor&> (*owner);
    const auto builtIn = tonewell::solvane::worldFactory();
    tonewell::solvane::worldFactory() = {};
    // At the console's first size, as a window opens it.
    juce::Image frame (juce::Image::ARGB, 1024, 576, true, juce::SoftwareImageType());
    // The first open also loads the control art, which later ones share.
    std::vector<double> ms, peak;
    for (auto _ : state)
    {
        const PeakSince since;
        const auto t0 = std::chrono::steady_clock::now();
        {
            tonewell::solvane::SolvaneEditor editor (processor);
            editor.tick (0.02f);
            juce::Graphics g (frame);
            editor.paintEntireComponent (g, true);
            ms.push_back (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - t0).count());
            peak.push_back (since.megabytes());
        }
        state.SetIterationTime (ms.back() / 1000.0);
    }
    tonewell::solvane::worldFactory() = builtIn;
    state.counters["first_open_ms"] = ms.front();
    state.counters["first_peak_mb"] = peak.front();
    state.counters["open_ms"] = ms.back();
    state.counters["peak_mb"] = peak.back();
    benchmark::DoNotOptimize (frame.getPixelAt (836, 577));
}

void CabinRepaint (benchmark::State& state)
{
    installArt();
    auto owner = tonewell::products::createForCode ("Slvn", juce::AudioProcessor::wrapperType_VST3);
    auto& processor = dynamic_cast<tonewell::AmpProcessor&> (*owner);
    const auto builtIn = tonewell::solvane::worldFactory();
    tonewell::solvane::worldFactory() = {};
    tonewell::solvane::SolvaneEditor editor (processor);
    tonewell::solvane::worldFactory() = builtIn;
    editor.setSize (1672, 941);
    editor.lightSets.setScale (1.0f);
    editor.tick (0.02f);
    const auto ms = tonewell::bench::paintTimes (state, editor, 200, [&editor] (int frame) {
        editor.cabin.wheelDeg = (float) (frame % 60) - 30.0f;
        editor.cabin.heading = (float) frame;
        editor.cabin.gas = (float) (frame % 10) / 10.0f;
    });
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
    // The first paint builds the caches at this size, so the worst is that one; the next
    // worst is the slowest paint of a settled console.
    state.counters["next_worst_ms"] = ms[ms.size() - 2];
}

void LightSetBuild (benchmark::State& state)
{
    installArt();
    const float scale = (float) state.range (0);
    double peak = 0;
    for (auto _ : state)
    {
        const PeakSince since;
        benchmark::DoNotOptimize (tonewell::solvane::buildLight (1, scale));
        peak = std::max (peak, since.megabytes());
    }
    state.counters["peak_mb"] = peak;
    state.SetLabel ("set 1 at scale " + std::to_string ((int) scale));
}

// The wheel turned into a design-size frame by a new angle each time, as a repaint of the
// turning wheel does: the turn itself and its blend.
void WheelTurn (benchmark::State& state)
{
    installArt();
    const auto light = tonewell::solvane::buildLight (1, 1.0f);
    const auto& wheel = (*light)[tonewell::solvane::CabinLight::wheel];
    juce::Image frame (juce::Image::ARGB, 1672, 941, true, juce::SoftwareImageType());
    tonewell::solvane::TurnedLayer layer;
    float degrees = 0;
    for (auto _ : state)
    {
        juce::Graphics g (frame);
        degrees += 1.0f;
        const auto& a = wheel.area;
        layer.draw (g, wheel.image,
                    juce::AffineTransform::scale (a.getWidth() / (float) wheel.image.getWidth(), a.getHeight() / (float) wheel.image.getHeight())
                        .translated (a.getX(), a.getY())
                        .rotated (juce::degreesToRadians (std::fmod (degrees, 60.0f) - 30.0f), 836.0f, 577.0f),
                    { 534, 752, 604, 189 });
    }
    benchmark::DoNotOptimize (frame.getPixelAt (836, 577));
}

double cpuSeconds (clockid_t clock)
{
    timespec t {};
    clock_gettime (clock, &t);
    return (double) t.tv_sec + 1e-9 * (double) t.tv_nsec;
}

// The program's own message loop: it waits in the event queue until the next message (JUCE's
// runDispatchLoopUntil polls instead, waking every millisecond, which would be measured too).
void runLoopFor (int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
    while (std::chrono::steady_clock::now() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

// Over 4 s of an open console (836 x 470 on screen) with a tone restruck every half second:
// the message thread's share of a core, and everything the process spends but the audio
// thread's own work. Argument 1: the live world.
void CabinIdleWithAudio (benchmark::State& state)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        state.SkipWithError ("needs a display (run under xvfb-run)");
        return;
    }
    installArt();
    const bool world = state.range (0) == 1;
    state.SetLabel (world ? "live world on the GPU" : "CPU cabin, no world");
    auto owner = tonewell::products::createForCode ("Slvn", juce::AudioProcessor::wrapperType_Standalone);
    auto& processor = dynamic_cast<tonewell::AmpProcessor&> (*owner);
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    processor.prepareToPlay (rate, block);
    const auto builtIn = tonewell::solvane::worldFactory();
    if (! world)
        tonewell::solvane::worldFactory() = {};
    auto editor = std::make_unique<tonewell::solvane::SolvaneEditor> (processor);
    tonewell::solvane::worldFactory() = builtIn;
    editor->setSize (836, 470);
    editor->addToDesktop (0);
    editor->setVisible (true);

    std::atomic<bool> running { true };
    std::atomic<double> audioCpu { 0.0 };
    std::thread audio ([&] {
        const int channels = std::max (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer (channels, block);
        juce::MidiBuffer midi;
        long long n = 0;
        auto next = std::chrono::steady_clock::now();
        while (running.load())
        {
            for (int i = 0; i < block; ++i, ++n)
            {
                const double t = (double) (n % 24000) / rate;
                const float x = (float) (0.5 * std::exp (-4.0 * t) * std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * t));
                for (int ch = 0; ch < channels; ++ch)
                    buffer.setSample (ch, i, x);
            }
            processor.processBlock (buffer, midi);
            audioCpu = cpuSeconds (CLOCK_THREAD_CPUTIME_ID);
            next += std::chrono::microseconds ((long long) (1e6 * block / rate));
            std::this_thread::sleep_until (next);
        }
    });

    double share = 0.0, processShare = 0.0;
    bool live = false;
    for (auto _ : state)
    {
        // The world comes up (its art loads on a thread of its own) or the lights settle.
        for (int waited = 0; world && waited < 150 && ! editor->liveNow(); ++waited)
            runLoopFor (100);
        runLoopFor (1000);
        const double thread0 = cpuSeconds (CLOCK_THREAD_CPUTIME_ID);
        const double cpu0 = cpuSeconds (CLOCK_PROCESS_CPUTIME_ID), audio0 = audioCpu.load();
        const auto wall0 = std::chrono::steady_clock::now();
        runLoopFor (4000);
        const double thread = cpuSeconds (CLOCK_THREAD_CPUTIME_ID) - thread0;
        const double cpu = cpuSeconds (CLOCK_PROCESS_CPUTIME_ID) - cpu0 - (audioCpu.load() - audio0);
        const double wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - wall0).count();
        share = 100.0 * thread / wall;
        processShare = 100.0 * cpu / wall;
        live = editor->liveNow();
    }
    running = false;
    audio.join();
    editor.reset();
    processor.releaseResources();
    state.counters["message_thread_cpu_percent"] = share;
    state.counters["process_cpu_percent"] = processShare;
    state.counters["live"] = live ? 1 : 0;
}
} // namespace

BENCHMARK (CabinOpen)->Iterations (3)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (CabinIdleWithAudio)->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (CabinRepaint)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (WheelTurn)->Unit (benchmark::kMillisecond);
BENCHMARK (LightSetBuild)->Arg (1)->Arg (2)->Iterations (3)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    return runGuiBenchmarks (argc, argv);
}
