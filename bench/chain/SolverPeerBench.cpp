// The drive (vectorised diode-pair solve), the compressor (logarithms and powers in vector
// passes), the limiter, the delay and the reverb (silence through emptied lines skipped; the
// delay's saturator) against the code they replaced, per 64-sample block at 48 kHz. Every iteration
// takes the next block of a long guitar-like signal, so the input is always fresh; the
// output is never fed back.
#include "chain/Compressor.h"
#include "chain/Drive.h"
#include "chain/Delay.h"
#include "chain/Limiter.h"
#include "chain/Reverb.h"
#include "reference/ReferenceCompressor.h"
#include "reference/ReferenceDrive.h"
#include "reference/ReferenceDelay.h"
#include "reference/ReferenceLimiter.h"
#include "reference/ReferenceReverb.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 64;

// Eight seconds of plucked notes over a little noise.
const std::vector<float>& guitar()
{
    static const std::vector<float> x = [] {
        std::vector<float> y (static_cast<size_t> (8 * rate));
        std::mt19937 random (5);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        std::uniform_real_distribution<double> pitch (82.0, 660.0);
        double f = pitch (random);
        for (size_t i = 0; i < y.size(); ++i)
        {
            const int inNote = static_cast<int> (i % 24000);
            if (inNote == 0)
                f = pitch (random);
            const double t = inNote / rate;
            y[i] = static_cast<float> (0.3 * std::exp (-3.0 * t) * (std::sin (2.0 * M_PI * f * t) + 0.4 * std::sin (4.0 * M_PI * f * t)))
                   + 0.002f * noise (random);
        }
        return y;
    }();
    return x;
}

template <typename Stage>
void drive (benchmark::State& state)
{
    Stage d;
    d.prepare (rate);
    d.setTargets (static_cast<float> (state.range (0)), 6.0f, 0.0f);
    const auto& source = guitar();
    float x[block];
    size_t position = 0;
    for (auto _ : state)
    {
        std::copy (source.begin() + static_cast<long> (position), source.begin() + static_cast<long> (position + block), x);
        position = (position + block) % source.size();
        d.process (x, block);
        benchmark::DoNotOptimize (x);
    }
    state.SetItemsProcessed (state.iterations() * block);
}
BENCHMARK_TEMPLATE (drive, tonewell::dsp::Drive)->Arg (0)->Arg (5)->Arg (10)->ArgName ("gain");
BENCHMARK_TEMPLATE (drive, tonewell::test::ReferenceDrive)->Arg (0)->Arg (5)->Arg (10)->ArgName ("gain");

template <typename Stage>
void compressor (benchmark::State& state)
{
    Stage c;
    c.prepare (rate, block);
    const auto& source = guitar();
    const int character = static_cast<int> (state.range (0));
    float x[block];
    size_t position = 0;
    for (auto _ : state)
    {
        std::copy (source.begin() + static_cast<long> (position), source.begin() + static_cast<long> (position + block), x);
        position = (position + block) % source.size();
        c.process (x, block, typename Stage::OnRamp {}, 1, 0, 1.0, -30.0, 4.0, character);
        benchmark::DoNotOptimize (x);
    }
    state.SetItemsProcessed (state.iterations() * block);
}
BENCHMARK_TEMPLATE (compressor, tonewell::dsp::Compressor)->DenseRange (0, 4)->ArgName ("character");
BENCHMARK_TEMPLATE (compressor, tonewell::test::ReferenceCompressor)->DenseRange (0, 4)->ArgName ("character");

// Both sides of the guitar boosted so the limiter works on most blocks.
template <typename Stage>
void limiter (benchmark::State& state)
{
    Stage l;
    l.prepare (rate, 2, block);
    const auto& source = guitar();
    float left[block], right[block];
    size_t position = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < block; ++i)
        {
            left[i] = 4.0f * source[position + static_cast<size_t> (i)];
            right[i] = -3.0f * source[position + static_cast<size_t> (i)];
        }
        position = (position + block) % source.size();
        float* channels[] = { left, right };
        l.process (channels, 2, block);
        benchmark::DoNotOptimize (left);
        benchmark::DoNotOptimize (right);
    }
    state.SetItemsProcessed (state.iterations() * block);
}
BENCHMARK_TEMPLATE (limiter, tonewell::dsp::Limiter);
BENCHMARK_TEMPLATE (limiter, tonewell::test::ReferenceLimiter);

// Stereo blocks of the guitar, or of silence (a rig on a track with nothing playing).
template <typename Stage>
void stereoBlocks (benchmark::State& state, Stage& stage)
{
    const bool silent = state.range (0) != 0;
    const auto& source = guitar();
    float left[block], right[block];
    size_t position = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < block; ++i)
        {
            left[i] = silent ? 0.0f : source[position + static_cast<size_t> (i)];
            right[i] = silent ? 0.0f : -0.7f * source[position + static_cast<size_t> (i)];
        }
        position = (position + block) % source.size();
        float* channels[] = { left, right };
        stage.process (channels, 2, block, true);
        benchmark::DoNotOptimize (left);
        benchmark::DoNotOptimize (right);
    }
    state.SetItemsProcessed (state.iterations() * block);
}

// The rig's default delay: 35 % repeats, 350 ms, mix 0 (the loop still runs).
template <typename Stage>
void delay (benchmark::State& state)
{
    Stage d;
    d.prepare (rate, block, 2);
    d.setTime (350.0f);
    d.setFeedback (0.35f);
    d.setDark (0.45f);
    d.setMix (0.0f);
    stereoBlocks (state, d);
}
BENCHMARK_TEMPLATE (delay, tonewell::dsp::Delay)->Arg (0)->Arg (1)->ArgName ("silent");
BENCHMARK_TEMPLATE (delay, tonewell::test::ReferenceDelay)->Arg (0)->Arg (1)->ArgName ("silent");

template <typename Stage>
void reverb (benchmark::State& state)
{
    Stage r;
    r.prepare (block, 2, rate);
    r.setMix (0.3f);
    stereoBlocks (state, r);
}
BENCHMARK_TEMPLATE (reverb, tonewell::dsp::Reverb)->Arg (0)->Arg (1)->ArgName ("silent");
BENCHMARK_TEMPLATE (reverb, tonewell::test::ReferenceReverb)->Arg (0)->Arg (1)->ArgName ("silent");
} // namespace

BENCHMARK_MAIN();
