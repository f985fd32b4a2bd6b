// The whole rig processor at 48 kHz in blocks of 64, played as a host plays it, beside the
// Debian peers on the same guitar in the same rounds (guitarix's stereo amp and a cabinet on
// each side, mda's Combo, ZamTube on each side, where installed). The rig plays with every
// block on, "Stereo" mode and a 100 ms stereo impulse response in the cabinet, with and
// without the standard A1 capture in the amp stage, fed the same guitar on both inputs (a
// mono guitar on a stereo track) or two different ones; and as it starts, every parameter at
// its default, fed the guitar or silence (a plug-in on a track with nothing playing).
//
// Each set-up runs in a process of its own, paced: a block every 64/48000 s on an audio
// thread that sleeps between blocks, the message loop (the processor's own timer) asleep
// until an event; the audio thread's share of a core, every other thread's, then the same
// blocks flat out. Options: --rounds=N, --seconds=S, --filter=REGEX (the peers always run),
// --list, --verbose. With --tick, the processor's timer tick alone (Google Benchmark).
#include "GuitarInput.h"
#include "HostedRack.h"
#include "PacedRounds.h"
#include "ScopedSupportFolder.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"
#include "CheckoutPaths.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
using namespace tonewell::bench;

constexpr double rate = 48000.0;
constexpr int block = 64;
constexpr int secondsOfInput = 8;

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

std::unique_ptr<tonewell::AmpProcessor> preparedRig()
{
    auto p = std::make_unique<tonewell::AmpProcessor> (tonewell::rigProduct());
    p->setPlayConfigDetails (2, 2, rate, block);
    p->prepareToPlay (rate, block);
    return p;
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
            turnMessageLoop (0.005);
    }
    return p;
}

// Plays a stereo block source paced and flat out: `left` and `right` go in, `process` runs
// the block; non-finite samples out spoil the run.
Figures playStereo (const std::vector<float>& left, const std::vector<float>& right, const std::function<void (juce::AudioBuffer<float>&)>& process)
{
    juce::AudioBuffer<float> buffer (2, block);
    size_t position = 0;
    int nonFinite = 0;
    auto f = measurePaced ([&] {
        buffer.copyFrom (0, 0, left.data() + position, block);
        buffer.copyFrom (1, 0, right.data() + position, block);
        position = (position + block) % left.size();
        process (buffer);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                nonFinite += std::isfinite (buffer.getSample (ch, i)) ? 0 : 1;
    });
    if (nonFinite > 0)
        f.error = "the chain put out non-finite samples";
    return f;
}

Figures wholeChain (bool capture, bool sameLeftRight)
{
    const ScopedSupportFolder support;
    auto p = everythingOn (capture);
    if (capture && p->getCaptureStatus().isNotEmpty())
        return Figures::failed (p->getCaptureStatus().toStdString());
    const auto left = guitarNotes (1, secondsOfInput, rate);
    const auto right = sameLeftRight ? left : guitarNotes (2, secondsOfInput, rate);
    juce::MidiBuffer midi;
    auto f = playStereo (left, right, [&] (juce::AudioBuffer<float>& b) { p->processBlock (b, midi); });
    p->releaseResources();
    return f;
}

Figures defaultState (bool silent)
{
    const ScopedSupportFolder support;
    auto p = preparedRig();
    auto input = guitarNotes (3, secondsOfInput, rate);
    if (silent)
        std::fill (input.begin(), input.end(), 0.0f);
    juce::MidiBuffer midi;
    auto f = playStereo (input, input, [&] (juce::AudioBuffer<float>& b) { p->processBlock (b, midi); });
    p->releaseResources();
    return f;
}

Figures peer (const Peer& which)
{
    Host host (rate, block);
    Rack rack (rate, block);
    if (! which.fill (host, rack))
        return Figures::failed (std::string (which.name) + " did not load");
    const auto input = guitarNotes (3, secondsOfInput, rate);
    return playStereo (input, input, [&] (juce::AudioBuffer<float>& b) { rack.process (b); });
}

std::vector<Setup> allSetups()
{
    std::vector<Setup> setups {
        { "rig default, guitar", false, [] { return defaultState (false); } },
        { "rig default, silence", false, [] { return defaultState (true); } },
        { "every block on, mono guitar", false, [] { return wholeChain (false, true); } },
        { "every block on, two guitars", false, [] { return wholeChain (false, false); } },
        { "every block on, A1, mono guitar", false, [] { return wholeChain (true, true); } },
        { "every block on, A1, two guitars", false, [] { return wholeChain (true, false); } },
    };
    for (const auto& p : debianPeers())
        if (p.installed())
            setups.push_back ({ p.name, true, [&p] { return peer (p); } });
    // The paced thread's own wake-ups and the loop, with no processing: the floor of every row.
    setups.push_back ({ "host alone, no processing", false, [] {
                           const auto input = guitarNotes (3, secondsOfInput, rate);
                           return playStereo (input, input, [] (juce::AudioBuffer<float>&) {});
                       },
                        true });
    return setups;
}

// The processor's own timer tick with no editor open, at the default state while audio
// plays: what the plug-in's message thread spends on the rig 30 times a second.
void idleTick (benchmark::State& state)
{
    const ScopedSupportFolder support;
    auto p = preparedRig();
    for (int i = 0; i < 10; ++i)
    {
        turnMessageLoop (0.005);
        p->timerCallback();
    }
    const auto input = guitarNotes (4, secondsOfInput, rate);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    size_t position = 0;
    double cpu = 0.0;
    for (auto _ : state)
    {
        // A thirtieth of a second of audio between ticks, as while playing.
        for (int b = 0; b < static_cast<int> (rate) / block / 30; ++b)
        {
            buffer.copyFrom (0, 0, input.data() + position, block);
            buffer.copyFrom (1, 0, input.data() + position, block);
            position = (position + block) % input.size();
            p->processBlock (buffer, midi);
        }
        const double start = threadCpuSeconds();
        p->timerCallback();
        const double spent = threadCpuSeconds() - start;
        cpu += spent;
        state.SetIterationTime (spent);
    }
    // Thirty ticks a second.
    state.counters["core_percent"] = state.iterations() > 0 ? 100.0 * 30.0 * cpu / static_cast<double> (state.iterations()) : 0.0;
    p->releaseResources();
}
BENCHMARK (idleTick)->UseManualTime()->Unit (benchmark::kMicrosecond);
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    if (tonewell::bench::detail::flag (argc, argv, "tick"))
    {
        std::vector<char*> args { argv[0] };
        for (int i = 1; i < argc; ++i)
            if (std::strcmp (argv[i], "--tick") != 0)
                args.push_back (argv[i]);
        int count = static_cast<int> (args.size());
        benchmark::Initialize (&count, args.data());
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }
    return tonewell::bench::runRounds (argc, argv, allSetups(), "The rig processor as a host plays it, beside Debian's peers");
}
