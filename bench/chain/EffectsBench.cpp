// Cost of the effect blocks per 512-sample block at 48 kHz, on a guitar-like signal.
#include "chain/Chorus.h"
#include "chain/Compressor.h"
#include "chain/Delay.h"
#include "chain/Drive.h"
#include "chain/EnvelopeFilter.h"
#include "chain/Octaver.h"
#include "chain/Phaser.h"
#include "chain/Reverb.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

// Fills one buffer channel after channel from two sines that together never exceed 0.7. At 48 kHz,
// steps of 0.0573 and 0.31 radians a sample are about 438 Hz and 2368 Hz. The index runs on across
// channels, so the right one starts at sample 512 of the same wave and differs from the left.
std::vector<float> testSignal (int channels)
{
    std::vector<float> x (static_cast<size_t> (block * channels));
    for (int i = 0; i < block * channels; ++i)
        x[static_cast<size_t> (i)] = 0.5f * std::sin (0.0573f * static_cast<float> (i)) + 0.2f * std::sin (0.31f * static_cast<float> (i));
    return x;
}

void compressor (benchmark::State& state)
{
    tonewell::dsp::Compressor c;
    c.prepare (rate, block);
    const auto source = testSignal (1);
    auto x = source;
    const int character = static_cast<int> (state.range (0));
    for (auto _ : state)
    {
        // process writes over x, so each pass restarts from source; without the copy the
        // compressor would be fed its own output. Both vectors have the same size, so the
        // assignment only copies samples, and that small cost is part of the measured time.
        x = source;
        c.process (x.data(), block, tonewell::dsp::Compressor::OnRamp {}, 1, 0, 1.0, -30.0, 4.0, character);
        benchmark::DoNotOptimize (x.data());
    }
    state.SetItemsProcessed (state.iterations() * block);
}
BENCHMARK (compressor)->DenseRange (0, 4)->ArgName ("character");

void drive (benchmark::State& state)
{
    tonewell::dsp::Drive d;
    // The rate is the argument while the block stays at 512 samples, so one call covers about 10.7
    // ms of audio at 48000 but 5.3 ms at 96000. Equal times per block therefore mean twice the
    // real-time load at 96000.
    d.prepare (static_cast<double> (state.range (0)));
    d.setTargets (7.0f, 6.0f, 0.0f);
    const auto source = testSignal (1);
    auto x = source;
    for (auto _ : state)
    {
        x = source;
        d.process (x.data(), block);
        benchmark::DoNotOptimize (x.data());
    }
    state.SetItemsProcessed (state.iterations() * block);
}
BENCHMARK (drive)->Arg (48000)->Arg (96000)->ArgName ("rate");

void phaser (benchmark::State& state)
{
    tonewell::dsp::Phaser p;
    const auto settings = tonewell::dsp::Phaser::Settings { 0.5f, 1.0f, 0.8f, 0.3f, 6 };
    p.prepare (rate, settings);
    p.initialise (settings);
    const auto source = testSignal (2);
    auto x = source;
    // The two halves of x serve as left and right: samples 0 to 511 and 512 to 1023. The pointers
    // are taken once, so x must not be resized after this; std::copy refills it in place.
    float* channels[] = { x.data(), x.data() + block };
    for (auto _ : state)
    {
        std::copy (source.begin(), source.end(), x.begin());
        p.process (channels, 2, block, settings);
        benchmark::DoNotOptimize (x.data());
    }
    // Counts frames, not single values: a stereo block of 2 x 512 values adds 512, so items per
    // second compare directly with the mono benchmarks.
    state.SetItemsProcessed (state.iterations() * block);
}
BENCHMARK (phaser);

void delay (benchmark::State& state)
{
    tonewell::dsp::Delay d;
    d.setTime (350.0f);
    d.setOffset (static_cast<float> (state.range (0)));
    d.prepare (rate, block, 2);
    const auto source = testSignal (2);
    auto x = source;
    float* channels[] = { x.data(), x.data() + block };
    for (auto _ : state)
    {
        std::copy (source.begin(), source.end(), x.begin());
        d.process (channels, 2, block, true);
        benchmark::DoNotOptimize (x.data());
    }
    state.SetItemsProcessed (state.iterations() * block);
}
BENCHMARK (delay)->Arg (0)->Arg (10)->ArgName ("offsetMs");

void reverb (benchmark::State& state)
{
    tonewell::dsp::Reverb r;
    r.setType (static_cast<int> (state.range (0)));
    r.setPredelay (20.0f);
    r.prepare (block, 2, rate);
    const auto source = testSignal (2);
    auto x = source;
    float* channels[] = { x.data(), x.data() + block };
    for (auto _ : state)
    {
        std::copy (source.begin(), source.end(), x.begin());
        r.process (channels, 2, block, true);
        benchmark::DoNotOptimize (x.data());
    }
    state.SetItemsProcessed (state.iterations() * block);
}
BENCHMARK (reverb)->DenseRange (0, 5)->ArgName ("type");
} // namespace
// This benchmark and those after it sit outside the unnamed namespace and so have external
// linkage; rate, block and testSignal are still visible to them.
void chorus (benchmark::State& state)
{
    tonewell::dsp::Chorus c;
    c.applySettings (tonewell::dsp::Chorus::Settings { 3.0f, 1.0f, 0.8f, 300.0f, 8.0f });
    c.prepare (rate, block, 2);
    const auto source = testSignal (2);
    auto x = source;
    float* channels[] = { x.data(), x.data() + block };
    for (auto _ : state)
    {
        std::copy (source.begin(), source.end(), x.begin());
        c.process (channels, 2, block);
        benchmark::DoNotOptimize (x.data());
    }
    state.SetItemsProcessed (state.iterations() * block);
}
BENCHMARK (chorus);

void octaver (benchmark::State& state)
{
    tonewell::dsp::Octaver o;
    o.setParameters (tonewell::dsp::Octaver::settingsFor (1.0f, 400.0f, -50.0f));
    o.prepare (rate, block);
    std::vector<float> source (block);
    // 512 samples hold about 1.17 cycles of 110 Hz, so the phase jumps where one iteration's block
    // follows the last.
    for (int i = 0; i < block; ++i)
        source[static_cast<size_t> (i)] = 0.4f * std::sin (2.0f * 3.14159265f * 110.0f * static_cast<float> (i) / 48000.0f);
    auto x = source;
    for (auto _ : state)
    {
        x = source;
        float* channels[] = { x.data() };
        o.process (channels, 1, block);
        benchmark::DoNotOptimize (x.data());
    }
    state.SetItemsProcessed (state.iterations() * block);
}
BENCHMARK (octaver);

void envelopeFilter (benchmark::State& state)
{
    tonewell::dsp::EnvelopeFilter f;
    f.applySettings (tonewell::dsp::EnvelopeFilter::settingsFor ({}, 0.6f, 120.0f, 1.0f, 0.0f,
                                                                 static_cast<float> (state.range (0)), 6.0f, 1.0f, 150.0f));
    f.prepare (rate, block);
    const auto source = testSignal (1);
    auto x = source;
    for (auto _ : state)
    {
        x = source;
        float* channels[] = { x.data() };
        // The value process returns is what the optimiser must keep here, not the buffer pointer
        // as in the other benchmarks.
        benchmark::DoNotOptimize (f.process (channels, 1, block, nullptr, false, 0.0));
    }
    state.SetItemsProcessed (state.iterations() * block);
}
BENCHMARK (envelopeFilter)->Arg (0)->Arg (1)->ArgName ("bandPass");

BENCHMARK_MAIN();
