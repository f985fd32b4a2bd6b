// Cost of one tuner tick on the message thread. The processor's timer runs the tick every
// 30 ms; the polyphonic analyser bounds its work per tick (2,000,000 cost units), the
// needle filters the whole ring and autocorrelates every tick.
#include "tuner/Analyzer.h"
#include "tuner/HumOscillators.h"
#include "tuner/PitchTracker.h"
#include "tuner/TunerRing.h"
#include "tuner/TunerTick.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <memory>
#include <random>
#include <vector>

using namespace tonewell;
using namespace tonewell::tuner;

namespace
{
constexpr double rate = 48000.0;
constexpr int tickSamples = 1440; // 30 ms

// Six stiff strings strummed at 0.3 s, two of them detuned, over hum and noise.
std::vector<float> strummedChord (double seconds)
{
    std::vector<float> x ((size_t) (seconds * rate), 0.0f);
    const int notes[6] = { 40, 45, 50, 55, 59, 64 };
    const double cents[6] = { 0, 0, 0, 12, -15, 0 };
    std::mt19937 random (1);
    std::uniform_real_distribution<double> phase (0.0, 2.0 * M_PI);
    for (int s = 0; s < 6; ++s)
    {
        const double f1 = 440.0 * std::pow (2.0, (notes[s] - 69) / 12.0 + cents[s] / 1200.0);
        const auto start = (size_t) ((0.3 + 0.012 * s) * rate);
        for (int k = 1; k <= 14; ++k)
        {
            const double hz = k * f1 * std::sqrt ((1.0 + 1e-4 * k * k) / 1.0001);
            const auto step = std::exp (std::complex<double> (-(1.0 + 0.15 * (k - 1)) / rate, 2.0 * M_PI * hz / rate));
            auto z = std::polar (0.08 * std::pow (k, -0.8), phase (random));
            for (size_t i = start; i < x.size(); ++i, z *= step)
                x[i] += (float) z.real();
        }
    }
    std::normal_distribution<double> noise (0.0, 1e-4);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] += (float) (0.003 * std::sin (2.0 * M_PI * 60.0 * (double) i / rate) + noise (random));
    return x;
}

const std::vector<float>& chord()
{
    static const auto signal = strummedChord (3.0);
    return signal;
}

// Runs `tick` once per 30 ms of the chord, over and over; each benchmark iteration is one
// tick, timed by hand so that feeding the ring is not counted. Reports the mean, the 99th
// percentile and the worst tick (the worst is sensitive to other load on the machine).
template <typename Reset, typename Tick>
void runTicks (benchmark::State& state, TunerRing& ring, Reset&& reset, Tick&& tick)
{
    const auto& signal = chord();
    size_t position = 0;
    std::vector<double> times;
    times.reserve ((size_t) state.max_iterations);
    reset();
    for (auto _ : state)
    {
        if (position + tickSamples > signal.size())
        {
            position = 0;
            reset();
        }
        ring.write (signal.data() + position, tickSamples);
        position += tickSamples;

        const auto t0 = std::chrono::steady_clock::now();
        tick();
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime (seconds);
        times.push_back (seconds);
    }
    if (times.empty())
        return;
    std::sort (times.begin(), times.end());
    double total = 0.0;
    for (double t : times)
        total += t;
    const double p99 = times[(size_t) (0.99 * (double) (times.size() - 1))];
    state.counters["mean_ms"] = total / (double) times.size() * 1000.0;
    state.counters["p99_ms"] = p99 * 1000.0;
    state.counters["worst_ms"] = times.back() * 1000.0;
    state.counters["p99_share_of_30ms"] = p99 / 0.030; // of the timer period
}
} // namespace

// The polyphonic analyser alone: intake, onsets, hum estimates and analysis steps.
static void BM_PolyphonicPull (benchmark::State& state)
{
    auto ring = std::make_unique<TunerRing>();
    auto analyser = std::make_unique<Analyzer>();
    double maxWork = 0.0;
    runTicks (
        state, *ring, [&] { analyser->prepare (rate); },
        [&] {
            const double before = analyser->workCounter;
            analyser->pull (*ring);
            maxWork = std::max (maxWork, analyser->workCounter - before);
        });
    state.counters["max_work_units"] = maxWork;
}
BENCHMARK (BM_PolyphonicPull)->UseManualTime()->Unit (benchmark::kMicrosecond)->Iterations (2000);

// The needle with the steady-tone classifier.
static void BM_NeedleTick (benchmark::State& state)
{
    auto ring = std::make_unique<TunerRing>();
    auto tracker = std::make_unique<PitchTracker>();
    uint32_t now = 0;
    runTicks (
        state, *ring,
        [&] {
            tracker->setup (rate);
            tracker->settings (40.0, -60.0, 440.0);
        },
        [&] {
            const auto m = tracker->measure (*ring);
            tracker->publish (m.pitchHz, now += 30);
            tracker->classify (m.level, now);
        });
}
BENCHMARK (BM_NeedleTick)->UseManualTime()->Unit (benchmark::kMicrosecond)->Iterations (1000);

// The strobe on top of a fixed needle pitch.
static void BM_StrobeMeasure (benchmark::State& state)
{
    auto ring = std::make_unique<TunerRing>();
    auto strobe = std::make_unique<HumOscillators>();
    runTicks (
        state, *ring, [&] { strobe->setup (rate); }, [&] { strobe->measure (*ring, 110.0, 440.0, -60.0); });
}
BENCHMARK (BM_StrobeMeasure)->UseManualTime()->Unit (benchmark::kMicrosecond)->Iterations (2000);

// A whole tick in automatic mode: needle, classifier and the polyphonic analyser.
static void BM_TunerTickAutomatic (benchmark::State& state)
{
    auto ring = std::make_unique<TunerRing>();
    auto tracker = std::make_unique<PitchTracker>();
    auto strobe = std::make_unique<HumOscillators>();
    auto analyser = std::make_unique<Analyzer>();
    auto tick = std::make_unique<TunerTick> (*ring, *tracker, *strobe, *analyser);
    TunerTick::Inputs in;
    in.display = TunerTick::automatic;
    in.editorOpen = true;
    in.sampleRate = rate;
    runTicks (
        state, *ring, [&] { analyser->reset(); },
        [&] {
            in.nowMs += 30;
            tick->run (in);
        });
}
BENCHMARK (BM_TunerTickAutomatic)->UseManualTime()->Unit (benchmark::kMicrosecond)->Iterations (2000);

// A whole automatic-mode tick as the processor runs it, fed the way a host feeds it: the
// audio thread writes 256-sample blocks in real time and the 30 ms timer fires a few
// milliseconds early or late, now and then much later (the message thread was busy), so
// pulls are whole blocks of varying count. The editor opens after a second of playing,
// so the first pull takes the largest backlog. The signal is two seconds of hum and
// noise (a long quiet stretch for the hum estimate at the pluck), then a strum every two
// seconds. Reports the median and worst tick, the largest work one pull spent and how
// many pulls spent more than the analyser's budget.
static void BM_TunerTickRealPulls (benchmark::State& state)
{
    constexpr int block = 256;
    constexpr double budget = Analyzer::workBudget;
    static const std::vector<float> signal = [] {
        const auto& strum = chord(); // strum at 0.3 s, 3 s long
        std::vector<float> x ((size_t) (12.0 * rate), 0.0f);
        std::mt19937 random (3);
        std::normal_distribution<double> noise (0.0, 1e-4);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = (float) (0.003 * std::sin (2.0 * M_PI * 60.0 * (double) i / rate) + noise (random));
        for (double at = 2.0; at + 3.0 <= 12.0; at += 2.0)
        {
            const auto offset = (size_t) ((at - 0.3) * rate);
            for (size_t i = (size_t) (0.3 * rate); i < strum.size(); ++i)
                x[offset + i] += strum[i] - (float) (0.003 * std::sin (2.0 * M_PI * 60.0 * (double) i / rate));
        }
        return x;
    }();

    auto ring = std::make_unique<TunerRing>();
    auto tracker = std::make_unique<PitchTracker>();
    auto strobe = std::make_unique<HumOscillators>();
    auto analyser = std::make_unique<Analyzer>();
    auto tick = std::make_unique<TunerTick> (*ring, *tracker, *strobe, *analyser);
    TunerTick::Inputs in;
    in.display = TunerTick::automatic;
    in.sampleRate = rate;

    std::mt19937 random (11);
    std::uniform_real_distribution<double> jitter (-0.004, 0.004);
    size_t written = 0; // samples the audio thread has written so far
    double clock = 0.0; // seconds of audio time at the current tick
    int tickIndex = 0;
    std::vector<double> times;
    times.reserve ((size_t) state.max_iterations);
    double maxWork = 0.0, overruns = 0.0;
    uint32_t largestPull = 0, smallestPull = UINT32_MAX;

    for (auto _ : state)
    {
        if (written + 2 * (size_t) rate >= signal.size())
        {
            // Start over: close and reopen the editor after a second of playing.
            written = 0;
            clock = 0.0;
            in.editorOpen = false;
            tick->run (in);
        }
        const double interval = ++tickIndex % 40 == 0 ? 0.12 : 0.03 + jitter (random);
        clock = in.editorOpen ? clock + interval : 1.0;
        const uint32_t before = ring->committedTotal();
        while ((double) (written + block) <= clock * rate && written + block <= signal.size())
        {
            ring->write (signal.data() + written, block);
            written += block;
        }
        const uint32_t pulled = ring->committedTotal() - before;
        in.editorOpen = true;
        in.nowMs = (uint32_t) (clock * 1000.0);

        const double work = analyser->workCounter;
        const auto t0 = std::chrono::steady_clock::now();
        tick->run (in);
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime (seconds);
        times.push_back (seconds);
        maxWork = std::max (maxWork, analyser->workCounter - work);
        overruns += analyser->workCounter - work > budget ? 1.0 : 0.0;
        largestPull = std::max (largestPull, pulled);
        smallestPull = std::min (smallestPull, pulled);
    }
    if (times.empty())
        return;
    std::sort (times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2] * 1000.0;
    state.counters["p99_ms"] = times[(size_t) (0.99 * (double) (times.size() - 1))] * 1000.0;
    state.counters["worst_ms"] = times.back() * 1000.0;
    state.counters["max_work_units"] = maxWork;
    state.counters["overruns"] = overruns;
    state.counters["pull_min"] = smallestPull;
    state.counters["pull_max"] = largestPull;
}
BENCHMARK (BM_TunerTickRealPulls)->UseManualTime()->Unit (benchmark::kMicrosecond)->Iterations (3000);

BENCHMARK_MAIN();
