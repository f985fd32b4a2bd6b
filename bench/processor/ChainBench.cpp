// The whole rig processor at 48 kHz in blocks of 64: every block on, "Stereo" mode, a
// 100 ms stereo impulse response in the cabinet, with and without the standard A1 capture
// in the amp stage, fed either the same signal on both inputs (a mono guitar on a stereo
// track) or two different ones. Each run plays one second of fresh input; the figures are
// the real-time factor (audio seconds per CPU second of this thread) and the share of one
// core that takes. The processor's timer runs between timed runs, never inside them.
#include "processor/AmpProcessor.h"
#include "processor/Product.h"
#include "CheckoutPaths.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 64;
constexpr int secondsOfInput = 8;

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + 1e-9 * static_cast<double> (now.tv_nsec);
}

void setPlain (tonewell::AmpProcessor& p, const juce::String& id, float value)
{
    if (auto* parameter = p.getParameterTree().getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// A 100 ms stereo cabinet-like response as WAV bytes: decaying noise, different per side.
juce::MemoryBlock stereoIrWav()
{
    const int length = static_cast<int> (rate / 10);
    juce::AudioBuffer<float> ir (2, length);
    std::mt19937 random (11);
    std::normal_distribution<float> d (0.0f, 0.2f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            ir.setSample (ch, i, d (random) * std::exp (-6.0f * static_cast<float> (i) / static_cast<float> (length)));
    juce::MemoryBlock bytes;
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::MemoryOutputStream (bytes, false), rate, 2, 24, {}, 0));
        writer->writeFromAudioSampleBuffer (ir, 0, length);
    }
    return bytes;
}

// Plucked-string-like notes with a little noise, one per half second; the right side is
// its own signal unless `same` is set.
std::vector<float> guitar (unsigned seed)
{
    const int n = secondsOfInput * static_cast<int> (rate);
    std::vector<float> x (static_cast<size_t> (n));
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::uniform_real_distribution<double> pitch (82.0, 660.0);
    double f = pitch (random);
    for (int i = 0; i < n; ++i)
    {
        const int inNote = i % (static_cast<int> (rate) / 2);
        if (inNote == 0)
            f = pitch (random);
        const double t = inNote / rate;
        const double tone = std::sin (2.0 * M_PI * f * t) + 0.4 * std::sin (4.0 * M_PI * f * t);
        x[static_cast<size_t> (i)] = static_cast<float> (0.3 * std::exp (-3.0 * t) * tone) + 0.002f * noise (random);
    }
    return x;
}

void pumpMessages (tonewell::AmpProcessor& p, int ticks)
{
    for (int i = 0; i < ticks; ++i)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        p.timerCallback();
    }
}

std::unique_ptr<tonewell::AmpProcessor> everythingOn (bool capture)
{
    auto p = std::make_unique<tonewell::AmpProcessor> (tonewell::rigProduct());
    for (auto* parameter : p->getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (ranged->getParameterID().endsWith ("_on") || ranged->getParameterID().endsWith ("_present"))
                ranged->setValueNotifyingHost (1.0f);
    setPlain (*p, "stereo_mode", 1.0f);
    p->setPlayConfigDetails (2, 2, rate, block);
    p->prepareToPlay (rate, block);
    const auto ir = stereoIrWav();
    p->installIrBytes (ir.getData(), ir.getSize());
    if (capture)
    {
        p->loadCapture (juce::File (tonewell::test::namFixturesDir()).getChildFile ("models/wavenet_a1_standard.nam"));
        for (int i = 0; i < 1000 && p->capturesPending() > 0; ++i)
            pumpMessages (*p, 1);
    }
    pumpMessages (*p, 10);
    return p;
}

void wholeChain (benchmark::State& state)
{
    const bool capture = state.range (0) != 0;
    const bool same = state.range (1) != 0;
    auto p = everythingOn (capture);
    if (capture && p->getCaptureStatus().isNotEmpty())
    {
        state.SkipWithError (p->getCaptureStatus().toRawUTF8());
        return;
    }
    const auto left = guitar (1);
    const auto right = same ? left : guitar (2);
    const int total = static_cast<int> (left.size());

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    int position = 0;
    int nonFinite = 0;
    auto playSeconds = [&] (int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            buffer.copyFrom (0, 0, left.data() + position, block);
            buffer.copyFrom (1, 0, right.data() + position, block);
            position = (position + block) % total;
            p->processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block; ++i)
                    nonFinite += std::isfinite (buffer.getSample (ch, i)) ? 0 : 1;
        }
    };

    const int blocksPerRun = static_cast<int> (rate) / block;
    // Past the capture's warm-up and every switch's crossfade.
    for (int i = 0; i < 3; ++i)
    {
        playSeconds (blocksPerRun);
        pumpMessages (*p, 1);
    }

    double cpu = 0.0;
    for (auto _ : state)
    {
        const double start = threadCpuSeconds();
        playSeconds (blocksPerRun);
        const double spent = threadCpuSeconds() - start;
        cpu += spent;
        state.SetIterationTime (spent);
        p->timerCallback();
    }
    if (nonFinite > 0)
        state.SkipWithError ("the chain put out non-finite samples");
    const double audioSeconds = static_cast<double> (state.iterations()) * blocksPerRun * block / rate;
    const double rtf = cpu > 0.0 ? audioSeconds / cpu : 0.0;
    state.counters["RTF"] = rtf;
    state.counters["core_percent"] = rtf > 0.0 ? 100.0 / rtf : 0.0;
    p->releaseResources();
}
} // namespace

BENCHMARK (wholeChain)
    ->ArgNames ({ "capture", "same_lr" })
    ->Args ({ 0, 1 })
    ->Args ({ 0, 0 })
    ->Args ({ 1, 1 })
    ->Args ({ 1, 0 })
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond);

// The rig as it starts: every parameter at its default, no IR installed by the bench; fed the
// guitar, or silence (a plug-in on a track with nothing playing).
void defaultState (benchmark::State& state)
{
    const bool silent = state.range (0) != 0;
    tonewell::AmpProcessor p (tonewell::rigProduct());
    p.setPlayConfigDetails (2, 2, rate, block);
    p.prepareToPlay (rate, block);
    pumpMessages (p, 10);
    auto left = guitar (3);
    if (silent)
        std::fill (left.begin(), left.end(), 0.0f);
    const int total = static_cast<int> (left.size());
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    int position = 0;
    const int blocksPerRun = static_cast<int> (rate) / block;
    auto playSecond = [&] {
        for (int b = 0; b < blocksPerRun; ++b)
        {
            buffer.copyFrom (0, 0, left.data() + position, block);
            buffer.copyFrom (1, 0, left.data() + position, block);
            position = (position + block) % total;
            p.processBlock (buffer, midi);
        }
    };
    playSecond();
    double cpu = 0.0;
    for (auto _ : state)
    {
        const double start = threadCpuSeconds();
        playSecond();
        const double spent = threadCpuSeconds() - start;
        cpu += spent;
        state.SetIterationTime (spent);
        p.timerCallback();
    }
    const double rtf = cpu > 0.0 ? static_cast<double> (state.iterations()) / cpu : 0.0;
    state.counters["RTF"] = rtf;
    state.counters["core_percent"] = rtf > 0.0 ? 100.0 / rtf : 0.0;
    p.releaseResources();
}
BENCHMARK (defaultState)->ArgName ("silent")->Arg (0)->Arg (1)->UseManualTime()->Unit (benchmark::kMillisecond);

// The processor's own timer tick with no editor open, at the default state while audio
// plays: what the plug-in's message thread spends on the rig 30 times a second.
void idleTick (benchmark::State& state)
{
    tonewell::AmpProcessor p (tonewell::rigProduct());
    p.setPlayConfigDetails (2, 2, rate, block);
    p.prepareToPlay (rate, block);
    pumpMessages (p, 10);
    const auto input = guitar (4);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    int position = 0;
    const int total = static_cast<int> (input.size());
    double cpu = 0.0;
    for (auto _ : state)
    {
        // A thirtieth of a second of audio between ticks, as while playing.
        for (int b = 0; b < static_cast<int> (rate) / block / 30; ++b)
        {
            buffer.copyFrom (0, 0, input.data() + position, block);
            buffer.copyFrom (1, 0, input.data() + position, block);
            position = (position + block) % total;
            p.processBlock (buffer, midi);
        }
        const double start = threadCpuSeconds();
        p.timerCallback();
        const double spent = threadCpuSeconds() - start;
        cpu += spent;
        state.SetIterationTime (spent);
    }
    // Thirty ticks a second.
    state.counters["core_percent"] = state.iterations() > 0 ? 100.0 * 30.0 * cpu / static_cast<double> (state.iterations()) : 0.0;
    p.releaseResources();
}
BENCHMARK (idleTick)->UseManualTime()->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
