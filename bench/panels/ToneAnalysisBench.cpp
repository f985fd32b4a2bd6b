// Cost of one analysis step of the TONE picture, each on a fresh snapshot (a rotating
// window into a long strummed-chord-and-noise signal): the fine analysis of a 16384-sample
// snapshot (16384, 4096 and 1024-point transforms) and one 2048-point analyser frame, both
// on real-input transforms. The peers run the same windowing and power arithmetic on the
// same snapshots through the plain single-precision complex transform, in the same run.
// The column read-out of the enlarged picture (900 columns, geometry cached) is timed too.
#include "cabinet/ComplexFft.h"
#include "editor/SpectrumAnalyser.h"
#include "panels/FineToneAnalysis.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

// Ten seconds of a strummed chord with pick noise: snapshots are taken 1601 samples apart,
// so no two iterations see the same samples in the same place.
const std::vector<float>& signal()
{
    static const auto s = [] {
        std::vector<float> x (static_cast<size_t> (rate * 10));
        std::mt19937 random (3);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        const double strings[] = { 82.41, 123.47, 164.81, 207.65, 246.94, 329.63 };
        for (size_t n = 0; n < x.size(); ++n)
        {
            const double t = std::fmod (static_cast<double> (n) / rate, 1.0);
            double v = 0.0;
            for (double f : strings)
                for (int h = 1; h <= 8; ++h)
                    v += std::exp (-t * (2.0 + h)) / h * std::sin (2.0 * M_PI * f * h * t);
            x[n] = static_cast<float> (0.1 * v + 0.02 * noise (random) * std::exp (-t * 30.0));
        }
        return x;
    }();
    return s;
}

class Snapshots
{
public:
    explicit Snapshots (int length) : length (length) {}
    const float* next()
    {
        const auto& s = signal();
        at += 1601;
        if (at + static_cast<size_t> (length) > s.size())
            at = 0;
        return s.data() + at;
    }

private:
    int length;
    size_t at = 0;
};

void FineAnalysisUpdate (benchmark::State& state)
{
    auto fine = std::make_unique<tonewell::FineToneAnalysis>();
    Snapshots snapshots (16384);
    for (auto _ : state)
    {
        const float* x = snapshots.next();
        std::copy (x, x + 16384, fine->samples.begin());
        fine->update (14);
        benchmark::DoNotOptimize (fine->averagePower (0, 100));
    }
}

// The same three bands through the complex transform: window, transform, power per bin.
void FineAnalysisUpdateComplexPeer (benchmark::State& state)
{
    Snapshots snapshots (16384);
    std::vector<std::complex<float>> buffer (16384);
    std::vector<double> power (8193);
    std::vector<std::vector<float>> windows;
    for (int n : { 16384, 4096, 1024 })
    {
        std::vector<float> w (static_cast<size_t> (n));
        for (int i = 0; i < n; ++i)
            w[static_cast<size_t> (i)] = static_cast<float> (0.5 - 0.5 * std::cos (2.0 * M_PI * i / (n - 1)));
        windows.push_back (std::move (w));
    }
    for (auto _ : state)
    {
        const float* x = snapshots.next();
        for (const auto& w : windows)
        {
            const int n = static_cast<int> (w.size());
            const float* newest = x + (16384 - n);
            for (int i = 0; i < n; ++i)
                buffer[static_cast<size_t> (i)] = { newest[i] * w[static_cast<size_t> (i)], 0.0f };
            tonewell::dsp::fft (buffer.data(), n, false);
            for (int k = 0; k <= n / 2; ++k)
                power[static_cast<size_t> (k)] = std::norm (std::complex<double> (buffer[static_cast<size_t> (k)]));
        }
        benchmark::DoNotOptimize (power[100]);
    }
}

void AnalyserFrame (benchmark::State& state)
{
    auto analyser = std::make_unique<tonewell::SpectrumAnalyser>();
    Snapshots snapshots (2048);
    for (auto _ : state)
    {
        const float* x = snapshots.next();
        std::copy (x, x + 2048, analyser->samples.begin());
        analyser->update (11);
        benchmark::DoNotOptimize (analyser->levelDb[43]);
    }
}

void AnalyserFrameComplexPeer (benchmark::State& state)
{
    Snapshots snapshots (2048);
    std::vector<std::complex<float>> buffer (2048);
    std::vector<float> window (2048), level (1025, -200.0f);
    for (int i = 0; i < 2048; ++i)
        window[static_cast<size_t> (i)] = static_cast<float> (0.5 - 0.5 * std::cos (2.0 * M_PI * i / 2047));
    for (auto _ : state)
    {
        const float* x = snapshots.next();
        for (int i = 0; i < 2048; ++i)
            buffer[static_cast<size_t> (i)] = { x[i] * window[static_cast<size_t> (i)], 0.0f };
        tonewell::dsp::fft (buffer.data(), 2048, false);
        for (int k = 0; k < 1025; ++k)
        {
            const double m = std::abs (buffer[static_cast<size_t> (k)]) / 512.0;
            const auto db = m > 0.0 ? static_cast<float> (std::max (20.0 * std::log10 (m), -200.0)) : -200.0f;
            level[static_cast<size_t> (k)] += (db - level[static_cast<size_t> (k)]) * 0.25f;
        }
        benchmark::DoNotOptimize (level[43]);
    }
}

void FineColumnsRead (benchmark::State& state)
{
    auto fine = std::make_unique<tonewell::FineToneAnalysis>();
    Snapshots snapshots (16384);
    std::vector<float> level (901), held (901);
    for (auto _ : state)
    {
        state.PauseTiming();
        const float* x = snapshots.next();
        std::copy (x, x + 16384, fine->samples.begin());
        fine->update (14);
        state.ResumeTiming();
        benchmark::DoNotOptimize (fine->readColumns (888.0, rate, level.data(), held.data()));
    }
}

BENCHMARK (FineAnalysisUpdate)->Unit (benchmark::kMicrosecond);
BENCHMARK (FineAnalysisUpdateComplexPeer)->Unit (benchmark::kMicrosecond);
BENCHMARK (AnalyserFrame)->Unit (benchmark::kMicrosecond);
BENCHMARK (AnalyserFrameComplexPeer)->Unit (benchmark::kMicrosecond);
BENCHMARK (FineColumnsRead)->Unit (benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
