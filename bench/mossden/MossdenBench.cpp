// The Mossden cockpit on the art the art program draws: the CPU sky's step (microseconds)
// and paint, the whole cockpit's repaint at the design size with the CPU sky moving, and the
// message thread's share of a core while audio runs, under the CPU, still and OpenGL skies
// (run under xvfb-run; the OpenGL row needs a display with GL).
#include "GuiBenchMain.h"
#include "GuitarInput.h"
#include "PaintTiming.h"
#include "art/ArtSet.h"
#include "mossden/MossdenEditor.h"
#include "mossden/SkyModes.h"
#include "mossden/TraceRaster.h"
#include "processor/AmpProcessor.h"
#include "products/ProductRegistry.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace juce
{
// The Linux message loop's own step (juce_events): dispatches one event or message, asleep
// in poll until one arrives.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
void installArt()
{
    static const juce::File faces = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("mossden-bench-faces");
    const auto folder = faces.getChildFile ("MossdenAmp");
    if (! folder.getChildFile ("cockpit.webp").existsAsFile())
        tonewell::art::writeProductArt (faces, "MossdenAmp", 3);
    setenv ("MOSSDEN_ART_DIR", folder.getFullPathName().toRawUTF8(), 1);
}

// Turns the message loop for `ms` as a program's loop does: asleep until an event or message
// arrives. (runDispatchLoopUntil instead sleeps a millisecond at a time and looks again, a
// cost of its own that no program's loop pays.) A timer wakes the loop at the end.
void turnLoopAsProgram (int ms)
{
    struct Waker : juce::Timer
    {
        void timerCallback() override { stopTimer(); }
    } waker;
    const auto end = juce::Time::getMillisecondCounterHiRes() + ms;
    waker.startTimer (ms);
    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

double threadSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1e-9;
}

void CpuSkyStep (benchmark::State& state)
{
    tonewell::mossden::StarField field;
    for (auto _ : state)
    {
        field.step (1.0f / 60, 1.0f, 0.3f);
        benchmark::DoNotOptimize (field.stars[0].z);
    }
}

void CpuSkyPaint (benchmark::State& state)
{
    tonewell::mossden::Space space;
    space.setBounds (0, 0, 1368, 241);
    space.setVisible (true);
    double t = 10.0;
    space.clock = [&t] { return t += 1.0 / 60; };
    space.flight = (float) state.range (0) / 3;
    const auto ms = tonewell::bench::paintTimes (state, space, 200, [&space] (int) { space.tick(); });
    space.clock = nullptr;
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
}

struct Amp
{
    std::unique_ptr<juce::AudioProcessor> owner;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    tonewell::mossden::MossdenEditor* view = nullptr;

    explicit Amp (const char* sky)
    {
        installArt();
        setenv ("MOSSDEN_SKY", sky, 1);
        owner = tonewell::products::createForCode ("Mssd", juce::AudioProcessor::wrapperType_VST3);
        editor.reset (owner->createEditor());
        unsetenv ("MOSSDEN_SKY");
        view = dynamic_cast<tonewell::mossden::MossdenEditor*> (editor.get());
        view->setSize (1672, 941);
    }
};

// A whole repaint at design size over the CPU sky, which is painted with it (row 0), and over
// the still sky (row 1), where the sky is one copied image: the cockpit's own cost.
void CockpitRepaint (benchmark::State& state)
{
    const bool still = state.range (0) == 1;
    Amp amp (still ? "off" : "cpu");
    auto& view = *amp.view;
    double t = 10.0;
    view.space.clock = [&t] { return t += 1.0 / 60; };
    view.chooseChannel (2);
    const auto ms = tonewell::bench::paintTimes (state, view, 200, [&view] (int) { view.space.tick(); });
    view.space.clock = nullptr;
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
    state.SetLabel (still ? "still sky" : "cpu sky");
}

// The Shape view's two traces (600 samples across the 1368 x 134 band) drawn into a clear
// image: by the monitor's own rasteriser, and by the 2-D graphics path (row 1) for comparison.
void ShapeTraces (benchmark::State& state)
{
    std::vector<juce::Point<float>> dry (600), wet (600);
    juce::Random random (3);
    for (size_t i = 0; i < dry.size(); ++i)
    {
        const float x = (float) i / 599.0f * 1368.0f, phase = (float) i * 0.07f;
        dry[i] = { x, 67.0f - 61.0f * std::sin (phase) + 2.0f * random.nextFloat() };
        wet[i] = { x, 67.0f - 61.0f * std::tanh (2.5f * std::sin (phase)) / std::tanh (2.5f) + 2.0f * random.nextFloat() };
    }
    juce::Image image (juce::Image::ARGB, 1368, 134, true, juce::SoftwareImageType());
    tonewell::mossden::TraceRaster raster;
    raster.setSize (1368, 134);
    std::vector<tonewell::mossden::TraceRaster::Span> covered;
    std::vector<tonewell::mossden::TraceRaster::Mark> marks;
    const auto pathOf = [] (const std::vector<juce::Point<float>>& points) {
        juce::Path path;
        path.startNewSubPath (points[0]);
        for (size_t i = 1; i < points.size(); ++i)
            path.lineTo (points[i]);
        return path;
    };
    const juce::PathStrokeType thin (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt),
        wide (1.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    for (auto _ : state)
    {
        image.clear (image.getBounds());
        if (state.range (0) == 0)
        {
            juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
            covered.assign (1368, {});
            marks.clear();
            raster.draw (dry, 1.0f, marks, covered);
            tonewell::mossden::TraceRaster::blend (marks, juce::Colour (0xbfb9a6ff), pixels);
            marks.clear();
            raster.draw (wet, 1.6f, marks, covered);
            tonewell::mossden::TraceRaster::blend (marks, juce::Colour (0xffff8a3d), pixels);
        }
        else
        {
            juce::Graphics g (image);
            g.setColour (juce::Colour (0xbfb9a6ff));
            g.strokePath (pathOf (dry), thin);
            g.setColour (juce::Colour (0xffff8a3d));
            g.strokePath (pathOf (wet), wide);
        }
        benchmark::DoNotOptimize (image.getPixelAt (5, 5));
    }
}

// The amp under the still sky with its processor prepared (48 kHz, blocks of 128), played here
// on the calling thread: a guitar's notes that run on from block to block, so each tap
// differs from the last.
struct PlayedAmp
{
    PlayedAmp()
    {
        processor.setPlayConfigDetails (2, 2, 48000.0, 128);
        processor.prepareToPlay (48000.0, 128);
        play (32);
    }

    void play (int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            for (int c = 0; c < 2; ++c)
                guitar.next (buffer.getWritePointer (c), 128, c > 0);
            processor.processBlock (buffer, midi);
        }
    }

    Amp amp { "off" };
    tonewell::AmpProcessor& processor = dynamic_cast<tonewell::AmpProcessor&> (*amp.owner);
    juce::AudioBuffer<float> buffer { 2, 128 };
    juce::MidiBuffer midi;
    tonewell::bench::GuitarFeed guitar { 7 };
};

// One frame of the windshield's Shape view under the still sky as the window's repaint does
// it: the band's rectangle cleared and the whole editor painted through it, with the tap made
// fresh between frames by audio blocks run here (the guitar above).
void WindshieldBandPaint (benchmark::State& state)
{
    PlayedAmp played;
    auto& view = *played.amp.view;
    const auto area = view.getLocalArea (&view.monitor, view.monitor.band.getSmallestIntegerContainer());
    juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true, juce::SoftwareImageType());
    std::vector<double> ms (200);
    for (auto _ : state)
    {
        for (auto& frame : ms)
        {
            played.play (6);
            view.monitor.timerCallback();
            const auto start = std::chrono::steady_clock::now();
            image.clear (area);
            juce::Graphics g (image);
            g.reduceClipRegion (area);
            view.paintEntireComponent (g, true);
            frame = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
        }
        benchmark::DoNotOptimize (image.getPixelAt (area.getCentreX(), area.getCentreY()));
    }
    std::sort (ms.begin(), ms.end());
    state.SetLabel ("window view " + std::to_string (view.monitor.mode));
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
}

// The monitor's own work in one Shape tick under the still sky, without the window's repaint:
// the tap taken, both traces drawn and the changed areas of the band composed (microseconds),
// with the tap made fresh between ticks by audio blocks run here as above.
void ShapeTick (benchmark::State& state)
{
    PlayedAmp played;
    auto& view = *played.amp.view;
    int areas = 0;
    view.monitor.repaintArea = [&areas] (juce::Rectangle<int>) { ++areas; };
    // Two paints first: the first makes the cockpit's cache, from the second on the monitor
    // draws the band whole.
    juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true, juce::SoftwareImageType());
    for (int i = 0; i < 2; ++i)
    {
        juce::Graphics g (image);
        view.paintEntireComponent (g, true);
    }
    view.monitor.timerCallback();
    for (auto _ : state)
    {
        state.PauseTiming();
        played.play (6);
        state.ResumeTiming();
        view.monitor.timerCallback();
    }
    view.monitor.repaintArea = nullptr;
    state.counters["areas_per_tick"] = benchmark::Counter ((double) areas, benchmark::Counter::kAvgIterations);
}

// What the window's own repaint costs for the Shape view's areas, with no drawing of ours:
// at the monitor's rate, the areas the last traces covered are repainted, and the monitor
// paints the band it composed last (one image copy), as the monitor's own 60 Hz timer asks.
// The traces are not taken again.
struct RepaintOnly : juce::Timer
{
    explicit RepaintOnly (tonewell::mossden::WindowMonitor& m) : monitor (m) {}

    void timerCallback() override
    {
        for (const auto& r : monitor.rectanglesOver (monitor.tracesCovered()))
            monitor.repaint (r);
    }

    tonewell::mossden::WindowMonitor& monitor;
};

// The editor on the desktop, the guitar played in audio blocks of 128 frames at 48 kHz on
// their own thread at real-time pace, and the message loop turned for three seconds: the CPU time the
// message thread spent over the wall time. Rows 0-2 keep the stored window view (a monitor
// view by default); row 3 is the still sky with stars only, nothing in the glass moving;
// row 4 is row 1 with a silent input (a gated guitar at rest); row 5 is row 1 with only the
// window's repaint of the traces' areas (RepaintOnly), the floor under row 1. The second
// argument picks the loop: 0 as a program turns it, 1 runDispatchLoopUntil's polling (its
// own wake-ups counted).
void MessageThreadShare (benchmark::State& state)
{
    static const char* skies[] = { "cpu", "off", "opengl", "off", "off", "off" };
    const char* sky = skies[state.range (0)];
    Amp amp (sky);
    const bool starsOnly = state.range (0) == 3;
    const bool silent = state.range (0) == 4;
    const bool repaintOnly = state.range (0) == 5;
    if (starsOnly)
    {
        // As "Stars only" shows it, without storing the choice.
        amp.view->monitor.mode = 0;
        amp.view->monitor.stopTimer();
        amp.view->monitor.setVisible (false);
    }
    auto& processor = dynamic_cast<tonewell::AmpProcessor&> (*amp.owner);
    processor.setPlayConfigDetails (2, 2, 48000.0, 128);
    processor.prepareToPlay (48000.0, 128);
    std::atomic<bool> running { true };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 128);
        juce::MidiBuffer midi;
        tonewell::bench::GuitarFeed guitar (7);
        auto next = std::chrono::steady_clock::now();
        while (running)
        {
            for (int c = 0; c < 2; ++c)
                if (silent)
                    buffer.clear (c, 0, 128);
                else
                    guitar.next (buffer.getWritePointer (c), 128, c > 0);
            processor.processBlock (buffer, midi);
            next += std::chrono::microseconds (2667);
            std::this_thread::sleep_until (next);
        }
    });
    amp.view->addToDesktop (0);
    amp.view->setVisible (true);
    const bool polling = state.range (1) == 1;
    const auto turn = [polling] (int ms) {
        if (polling)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
        else
            turnLoopAsProgram (ms);
    };
    turn (1500); // the sky starts
    std::unique_ptr<RepaintOnly> floor;
    if (repaintOnly)
    {
        amp.view->monitor.stopTimer();
        floor = std::make_unique<RepaintOnly> (amp.view->monitor);
        floor->startTimerHz (60);
    }
    double share = 0;
    for (auto _ : state)
    {
        const double cpu0 = threadSeconds();
        const auto wall0 = std::chrono::steady_clock::now();
        turn (3000);
        const double wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - wall0).count();
        share = (threadSeconds() - cpu0) / wall;
    }
    floor.reset();
    running = false;
    audio.join();
    state.SetLabel ((juce::String (sky) + (starsOnly ? ", stars only" : ", window view " + juce::String (amp.view->monitor.mode))
                     + (silent ? ", silent input" : "") + (repaintOnly ? ", the window's repaint only" : "") + (polling ? ", polling loop" : "")
                     + (amp.view->glFailed ? " (OpenGL failed: CPU sky)" : "")).toStdString());
    state.counters["message_thread_percent"] = 100.0 * share;
    amp.view->removeFromDesktop();
}
} // namespace

BENCHMARK (CpuSkyStep)->Unit (benchmark::kMicrosecond);
BENCHMARK (CpuSkyPaint)->Arg (0)->Arg (3)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (CockpitRepaint)->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (ShapeTraces)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (WindshieldBandPaint)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (ShapeTick)->Unit (benchmark::kMicrosecond);
BENCHMARK (MessageThreadShare)
    ->ArgsProduct ({ { 0, 1, 2, 3, 4, 5 }, { 0 } })
    ->Args ({ 1, 1 })
    ->Args ({ 3, 1 })
    ->Iterations (1)
    ->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    return runGuiBenchmarks (argc, argv);
}
