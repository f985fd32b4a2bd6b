// The amp faces. First, a product picture's base render (what a change of scale, state
// key or layout costs) at pixel scales 1 and 2, on the stand-in picture of the gallery.
// Second, the tuner face's paint, the 30 Hz repaint every console pays while it exists,
// in its three forms with a moving needle, strobe and poly reading. Third, the monitor's
// paint in each picture (30 Hz for the spectra, 60 Hz for the others) on a face-sized band.
#include "GuiBenchMain.h"
#include "PaintTiming.h"
#include "devtools/FaceDemoPicture.h"
#include "face/Monitor.h"
#include "face/TunerFace.h"
#include "tuner/Analyzer.h"
#include "tuner/HumOscillators.h"
#include "tuner/PitchTracker.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace
{
// Base renders of the picture at a pixel scale (argument: scale x 10); the cache is dropped
// before each paint, so each paint renders the base and blits it once.
void PictureBaseRender (benchmark::State& state)
{
    const float scale = (float) state.range (0) / 10.0f;
    tonewell::devtools::FaceDemoPicture picture;
    juce::Image image (juce::Image::ARGB, juce::roundToInt (1672 * scale), juce::roundToInt (941 * scale), true, juce::SoftwareImageType());
    std::vector<double> ms;
    for (auto _ : state)
    {
        picture.dropCache();
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        const auto start = std::chrono::steady_clock::now();
        picture.paint (g);
        ms.push_back (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count());
    }
    std::sort (ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
}

// The tuner face's paint (argument: 0 dial, 1 strip, 2 compact; + 3 strobe, + 6 poly).
void TunerFacePaint (benchmark::State& state)
{
    const int form = (int) state.range (0) % 3, kind = (int) state.range (0) / 3;
    tonewell::tuner::PitchTracker pitch;
    tonewell::tuner::HumOscillators strobe;
    tonewell::tuner::Analyzer analyser;
    analyser.tuning.count = 6;
    const int notes[] = { 40, 45, 50, 55, 59, 64 };
    for (int i = 0; i < 6; ++i)
        analyser.tuning.notes[i] = notes[i];
    analyser.reading.windowMs = 1000.0f;
    analyser.reading.stringCount = 6;
    strobe.strobeActive = kind == 1 ? 1 : 0;
    strobe.note = 45;
    for (auto& band : strobe.bands)
        band.strength = 0.4f;
    tonewell::face::TunerFace face (pitch, strobe, analyser, [kind] { return kind == 2; });
    face.stopTimer();
    if (form == 0)
    {
        face.setBounds (0, 0, 300, 240);
        face.centre = { 150.0f, 180.0f };
        face.radius = 160.0f;
        face.halfAngle = 0.75f;
        face.noteBox = { 115.0f, 200.0f, 70.0f, 26.0f };
    }
    else
    {
        face.compact = form == 2;
        face.setBounds (0, 0, 560, form == 2 ? 34 : 130);
    }
    const auto ms = tonewell::bench::paintTimes (state, face, 300, [&] (int frame) {
        pitch.frequencyHz = 110.0f;
        pitch.cents = (float) (frame % 60) - 30.0f;
        for (int j = 0; j < 3; ++j)
        {
            strobe.bands[j].drift = 0.1 * frame;
            strobe.bands[j].displayPhase = 0.01 * frame * (j + 1);
        }
        for (int i = 0; i < 6; ++i)
        {
            analyser.reading.strings[i].state = (uint8_t) ((frame + i) % 4);
            analyser.reading.strings[i].cents = (float) ((frame * 7 + i * 13) % 80) - 40.0f;
        }
    }, true);
    state.counters["median_ms"] = ms[ms.size() / 2];
}

// The monitor's paint (argument: its mode, 1 spectrum .. 5 transfer) at 320 x 180, with a
// played note arriving before each frame and the timer ticking as it would.
void MonitorPaint (benchmark::State& state)
{
    tonewell::dsp::AmpMonitor taps;
    taps.prepare (48000.0);
    tonewell::face::Monitor monitor (taps);
    monitor.setBounds (0, 0, 320, 180);
    monitor.setVisible (true);
    monitor.mode = (int) state.range (0);
    monitor.stopTimer();
    std::vector<float> dry (800), wet (800);
    int clock = 0;
    const auto play = [&] {
        for (size_t i = 0; i < dry.size(); ++i, ++clock)
        {
            const double t = (clock % 48000) / 48000.0;
            dry[i] = (float) (0.4 * std::exp (-2.0 * t) * (std::sin (691.15 * t) + 0.3 * std::sin (2073.45 * t)));
            wet[i] = (float) std::tanh (4.0 * dry[i]);
        }
        taps.feed (dry.data(), wet.data(), (int) dry.size());
    };
    // The wave history is laid out for the width at the first paint.
    juce::Image first (juce::Image::ARGB, 320, 180, true);
    {
        juce::Graphics g (first);
        monitor.paintEntireComponent (g, true);
    }
    for (int i = 0; i < 120; ++i)
        play();
    const auto ms = tonewell::bench::paintTimes (state, monitor, 300, [&] (int) {
        play();
        monitor.timerCallback();
    }, true);
    state.counters["median_ms"] = ms[ms.size() / 2];
}
} // namespace

BENCHMARK (PictureBaseRender)->Arg (10)->Arg (20)->Iterations (20)->Unit (benchmark::kMillisecond);
BENCHMARK (TunerFacePaint)->DenseRange (0, 8)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (MonitorPaint)->DenseRange (1, 5)->Iterations (1)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    return runGuiBenchmarks (argc, argv);
}
