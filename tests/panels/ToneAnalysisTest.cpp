// The spectra of the TONE picture: the analyser reads a tone at its level in its bin and
// lets it fall away at the stated rates; the fine analysis hands each drawn frequency to the
// transform with enough bins for it, restarts when reconfigured, and decays the same way;
// the single-precision transform the quick spectrum uses is a plain DFT.
#include "AllocationCounter.h"
#include "cabinet/ComplexFft.h"
#include "editor/SpectrumAnalyser.h"
#include "panels/FineToneAnalysis.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <complex>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace tonewell
{
namespace
{
constexpr double rate = 48000.0;
constexpr double twoPi = 6.283185307179586476925286766559;
using Tap = SpectrumAnalyser::Tap;

std::vector<float> sine (double hz, int n, double amplitude = 1.0, long start = 0)
{
    std::vector<float> x (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
        x[static_cast<size_t> (i)] = static_cast<float> (amplitude * std::sin (twoPi * hz * static_cast<double> (start + i) / rate));
    return x;
}

// Level of a Hann-windowed sine `offset` bins away from a bin's centre, relative to its own.
double hannDb (double offset)
{
    if (std::abs (offset) < 1e-9)
        return 0.0;
    const double x = juce::MathConstants<double>::pi * offset;
    return 20.0 * std::log10 (std::abs (std::sin (x) / x / (1.0 - offset * offset)));
}

void loadSamples (SpectrumAnalyser& a, const std::vector<float>& x)
{
    std::copy (x.begin(), x.end(), a.samples.begin());
}
} // namespace

TEST (ToneFft, MatchesAPlainDftAndComesBackScaledByItsLength)
{
    for (int n : { 2, 8, 64, 2048 })
    {
        std::mt19937 random (static_cast<unsigned> (n));
        std::normal_distribution<float> noise;
        std::vector<std::complex<float>> x (static_cast<size_t> (n));
        for (auto& v : x)
            v = { noise (random), noise (random) };
        auto y = x;
        dsp::fft (y.data(), n, false);
        double worst = 0.0;
        for (int k = 0; k < n; k += std::max (1, n / 16))
        {
            std::complex<double> sum;
            for (int i = 0; i < n; ++i)
                sum += std::complex<double> (x[static_cast<size_t> (i)]) * std::polar (1.0, -twoPi * k * i / n);
            worst = std::max (worst, std::abs (sum - std::complex<double> (y[static_cast<size_t> (k)])));
        }
        EXPECT_LT (worst, 1e-4 * n) << n << " points: forward uses e^(-2 pi i k n / N)";
        dsp::fft (y.data(), n, true);
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR (std::abs (y[static_cast<size_t> (i)] - x[static_cast<size_t> (i)] * static_cast<float> (n)), 0.0, 1e-4 * n) << n;
    }
}

TEST (SpectrumAnalyser, AFullScaleSineReadsAtTheLevelOfItsBin)
{
    struct Case
    {
        double hz;
        int bin;          // the strongest bin at 2048 points
        double offset;    // the tone's distance from that bin's centre, in bins
    };
    const Case cases[] = { { 1007.8125, 43, 0.0 }, { 1000.0, 43, 1000.0 / (rate / 2048.0) - 43.0 } };
    for (const auto& c : cases)
    {
        auto analyser = std::make_unique<SpectrumAnalyser>();
        // Order 12 first, so that the order-11 frame restarts the spectra and reads as is.
        loadSamples (*analyser, sine (c.hz, 4096));
        analyser->update (12);
        loadSamples (*analyser, sine (c.hz, 2048));
        analyser->update (11);
        ASSERT_EQ (analyser->size, 2048);
        ASSERT_EQ (analyser->bins, 1025);
        const auto strongest = std::max_element (analyser->levelDb.begin(), analyser->levelDb.begin() + analyser->bins);
        EXPECT_EQ (strongest - analyser->levelDb.begin(), c.bin) << c.hz;
        EXPECT_NEAR (*strongest, hannDb (c.offset), 0.01) << c.hz << " Hz: 0 dBFS less the window's loss off the bin centre";
        EXPECT_NEAR (analyser->dbAt (43.0 * rate / 2048.0, rate), *strongest, 1e-4);
        EXPECT_LT (analyser->levelDb[100], -60.0f) << "far from the tone there is nothing";
    }
}

TEST (SpectrumAnalyser, UpdatesConvergeAndHoldPeaksIdleTicksLetThemFall)
{
    auto analyser = std::make_unique<SpectrumAnalyser>();
    constexpr int bin = 43;
    const auto loud = sine (bin * rate / 2048.0, 2048);
    const auto quiet = sine (bin * rate / 2048.0, 2048, 0.1); // -20 dB
    loadSamples (*analyser, loud);
    analyser->update (12);
    loadSamples (*analyser, loud);
    analyser->update (11); // restarts at 0 dB
    // Five updates at -20 dB: a quarter of the way each time, the peak never under the level
    // and falling at most 0.8 dB an update.
    for (int i = 0; i < 5; ++i)
    {
        const float level = analyser->levelDb[bin], peak = analyser->peakDb[bin];
        loadSamples (*analyser, quiet);
        analyser->update (11);
        EXPECT_NEAR (analyser->levelDb[bin], level + (-20.0f - level) * 0.25f, 0.01f) << i;
        EXPECT_GE (analyser->peakDb[bin], analyser->levelDb[bin]) << i;
        EXPECT_NEAR (analyser->peakDb[bin], std::max (analyser->levelDb[bin], peak - 0.8f), 1e-4f) << i;
    }

    // The tap brings nothing: peaks fall 0.8 dB a tick at once, levels hold 15 ticks and
    // then move 5 % of their distance to -200 dB a tick.
    auto tap = std::make_unique<Tap>();
    struct Tick
    {
        int tick;
        bool levelMoves;
    };
    const Tick table[] = { { 1, false }, { 2, false }, { 15, false }, { 16, true }, { 17, true }, { 40, true } };
    int done = 0;
    for (const auto& row : table)
    {
        float level = 0.0f, peak = 0.0f;
        while (done < row.tick)
        {
            level = analyser->levelDb[bin];
            peak = analyser->peakDb[bin];
            analyser->pending = true;
            analyser->pull (*tap, 11);
            ++done;
        }
        EXPECT_NEAR (analyser->peakDb[bin], std::max (peak - 0.8f, -200.0f), 1e-4f) << "tick " << row.tick;
        const float expected = row.levelMoves ? level + (-200.0f - level) * 0.05f : level;
        EXPECT_NEAR (analyser->levelDb[bin], expected, 1e-3f) << "tick " << row.tick;
    }
    for (int i = 0; i < 2000; ++i)
        analyser->pull (*tap, 11);
    EXPECT_GE (*std::min_element (analyser->levelDb.begin(), analyser->levelDb.end()), -200.0f);
    EXPECT_GE (*std::min_element (analyser->peakDb.begin(), analyser->peakDb.end()), -200.0f);
}

TEST (SpectrumAnalyser, OnlySnapshotsOfTheWantedOrderAreAnalysed)
{
    auto analyser = std::make_unique<SpectrumAnalyser>();
    auto tap = std::make_unique<Tap>();
    const auto tone = sine (1007.8125, 16384);
    tap->write (tone.data(), 16384, 14, rate);
    ASSERT_TRUE (tap->isFresh());
    const float before = analyser->levelDb[43];
    analyser->pull (*tap, 11);
    EXPECT_FALSE (tap->isFresh()) << "a snapshot of another order is taken off the tap";
    EXPECT_EQ (analyser->order, 11);
    EXPECT_EQ (analyser->levelDb[43], before) << "but not analysed";
    EXPECT_EQ (analyser->idleTicks, 1) << "the tick counts as idle";

    tap->write (tone.data(), 16384, 11, rate);
    analyser->pull (*tap, 11);
    EXPECT_GT (analyser->levelDb[43], before + 10.0f);

    // Orders beyond the transforms' range are clamped.
    analyser->update (9);
    EXPECT_EQ (analyser->size, 1024);
    analyser->update (15);
    EXPECT_EQ (analyser->size, 16384);
    EXPECT_EQ (analyser->bins, 8193);
}

TEST (SpectrumAnalyser, SnapshotsCrossFromTheAudioThreadWhole)
{
    // The audio thread writes a running count; every snapshot the reader takes must be one
    // unbroken run of it, however the two threads interleave.
    auto tap = std::make_unique<Tap>();
    std::atomic<bool> stop { false };
    std::thread audio ([&] {
        std::vector<float> block (256);
        long n = 0;
        while (! stop.load())
        {
            for (auto& x : block)
                x = static_cast<float> (n++ % (1 << 22));
            tap->write (block.data(), static_cast<int> (block.size()), 11, rate);
        }
    });
    std::vector<float> copy (Tap::capacity);
    // At least 400 ms of interleaving and at least 50 snapshots, however busy the machine
    // keeps either thread; a reader that never gets a whole snapshot gives up after 60 s.
    constexpr int wanted = 50;
    int taken = 0, broken = 0;
    const auto start = std::chrono::steady_clock::now();
    const auto enough = start + std::chrono::milliseconds (400), giveUp = start + std::chrono::seconds (60);
    for (auto now = start; now < giveUp && (now < enough || taken < wanted); now = std::chrono::steady_clock::now())
    {
        Tap::SnapshotInfo info;
        if (! tap->takeSnapshot (copy.data(), Tap::capacity, info))
            continue;
        ++taken;
        ASSERT_EQ (info.size, 2048);
        for (int i = 1; i < info.size; ++i)
        {
            const float step = copy[static_cast<size_t> (i)] - copy[static_cast<size_t> (i - 1)];
            if (step != 1.0f && step != -static_cast<float> ((1 << 22) - 1))
            {
                ++broken;
                break;
            }
        }
    }
    stop = true;
    audio.join();
    EXPECT_GE (taken, wanted);
    EXPECT_EQ (broken, 0);
}

//==============================================================================
namespace
{
// A snapshot of 16384 samples: white noise, then silence over its newest `silent` samples.
void noiseThenSilence (FineToneAnalysis& fine, int silent)
{
    std::mt19937 random (5);
    std::normal_distribution<float> noise (0.0f, 0.2f);
    for (int i = 0; i < FineToneAnalysis::maxSize; ++i)
        fine.samples[static_cast<size_t> (i)] = i < FineToneAnalysis::maxSize - silent ? noise (random) : 0.0f;
}

struct Columns
{
    std::vector<float> level = std::vector<float> (FineToneAnalysis::maxPoints + 1);
    std::vector<float> held = std::vector<float> (FineToneAnalysis::maxPoints + 1);
    int points = 0;
};

Columns read (FineToneAnalysis& fine, double width = 900.0, double r = rate)
{
    Columns c;
    c.points = fine.readColumns (width, r, c.level.data(), c.held.data());
    return c;
}

// The frequency of the first column from which every column reads -200 dB.
double silentFrom (const Columns& c, double width = 900.0)
{
    int i = c.points;
    while (i > 0 && c.level[static_cast<size_t> (i - 1)] <= -200.0f)
        --i;
    return FineToneAnalysis::columnHz (i, c.points, width);
}
} // namespace

TEST (FineToneAnalysis, EachFrequencyUsesTheTransformWithEnoughBinsForIt)
{
    auto fine = std::make_unique<FineToneAnalysis>();
    ASSERT_EQ (fine->getBandCount(), 3);
    EXPECT_EQ (fine->band (0).size, 16384);
    EXPECT_EQ (fine->band (1).size, 4096);
    EXPECT_EQ (fine->band (2).size, 1024);
    EXPECT_NEAR (fine->needHz (1, rate), 811.0, 1.0);
    EXPECT_NEAR (fine->needHz (2, rate), 3246.0, 5.0);

    // Only the 16384-point transform hears the noise (the newest 4096 samples are silent):
    // it is drawn below ~811 Hz, fades out over the next third of an octave, and above that
    // the 4096-point transform's silence is drawn.
    noiseThenSilence (*fine, 4096);
    fine->update (14);
    auto c = read (*fine);
    const double need1 = fine->needHz (1, rate);
    EXPECT_NEAR (silentFrom (c), need1 * std::cbrt (2.0), 12.0);
    for (int i = 0; i <= c.points; ++i)
    {
        const double f = FineToneAnalysis::columnHz (i, c.points, 900.0);
        if (f < need1 * 0.97)
        {
            ASSERT_GT (c.level[static_cast<size_t> (i)], -150.0f) << f;
        }
    }
    // Half way through the crossfade half the fine transform's power is left: -3 dB.
    const auto columnAt = [&] (double hz) {
        return juce::roundToInt (std::log10 (hz / 20.0) / 3.0 * c.points);
    };
    const double middle = need1 * std::pow (2.0, 1.0 / 6.0);
    const int m = columnAt (middle);
    // Against the fine transform's own read-out of the same frame.
    auto fineOnly = std::make_unique<FineToneAnalysis>();
    fineOnly->configure ({ 14 });
    noiseThenSilence (*fineOnly, 4096);
    fineOnly->update (14);
    const auto reference = read (*fineOnly);
    EXPECT_NEAR (c.level[static_cast<size_t> (m)],
                 reference.level[static_cast<size_t> (m)] + 10.0 * std::log10 (1.0 - std::log2 (FineToneAnalysis::columnHz (m, c.points, 900.0) / need1) * 3.0),
                 0.05);

    // Silence in the newest 1024 samples only: the 4096-point transform carries the noise up
    // to ~3.25 kHz, the 1024-point one is silent above the crossfade.
    noiseThenSilence (*fine, 1024);
    fine->configure ({ 14, 12, 10 });
    fine->update (14);
    EXPECT_NEAR (silentFrom (read (*fine)), fine->needHz (2, rate) * std::cbrt (2.0), 50.0);
}

TEST (FineToneAnalysis, ShorterSnapshotsLeaveLongerTransformsAlone)
{
    auto fine = std::make_unique<FineToneAnalysis>();
    noiseThenSilence (*fine, 0);
    fine->update (14);
    const float kept = fine->averagePower (0, 300), shorter = fine->averagePower (1, 75);
    std::fill (fine->samples.begin(), fine->samples.end(), 0.0f);
    fine->update (12); // 4096 samples of silence
    EXPECT_EQ (fine->averagePower (0, 300), kept) << "the 16384-point band is not updated";
    EXPECT_NEAR (fine->averagePower (1, 75), shorter * 0.75f, shorter * 1e-4f) << "the 4096-point band moves a quarter of the way to silence";

    // Through the tap: an order-11 snapshot while 14 is wanted is taken but only decays.
    auto tap = std::make_unique<Tap>();
    const auto tone = sine (1000.0, 16384);
    tap->write (tone.data(), 16384, 11, rate);
    EXPECT_FALSE (fine->pull (*tap, 14));
    EXPECT_FALSE (tap->isFresh());
    EXPECT_EQ (fine->idleTicks, 1);
    tap->write (tone.data(), 16384, 14, rate);
    EXPECT_TRUE (fine->pull (*tap, 14));
}

TEST (FineToneAnalysis, ReconfiguringRestartsAtTheFloorAndTheNextUpdateWritesDirectly)
{
    auto running = std::make_unique<FineToneAnalysis>();
    auto fresh = std::make_unique<FineToneAnalysis>();
    noiseThenSilence (*running, 0);
    running->update (14);
    const int generation = running->generation;
    running->configure ({ 14, 12, 10 });
    EXPECT_EQ (running->generation, generation + 1);
    for (int k = 0; k < running->getBandCount(); ++k)
    {
        EXPECT_FALSE (running->band (k).started);
        for (int b : { 0, 10, running->band (k).bins - 1 })
        {
            EXPECT_EQ (running->averagePower (k, b), 1e-20f);
            EXPECT_EQ (running->heldPower (k, b), 1e-20f);
        }
    }
    const auto floor = read (*running);
    EXPECT_EQ (*std::max_element (floor.level.begin(), floor.level.begin() + floor.points + 1), -200.0f);

    // The next update is written as is, not blended into the old spectra.
    auto tone = sine (440.0, 16384, 0.5);
    std::copy (tone.begin(), tone.end(), running->samples.begin());
    std::copy (tone.begin(), tone.end(), fresh->samples.begin());
    running->update (14);
    fresh->update (14);
    for (int k = 0; k < 3; ++k)
        for (int b = 0; b < running->band (k).bins; b += 7)
            ASSERT_EQ (running->averagePower (k, b), fresh->averagePower (k, b)) << k << " " << b;
}

TEST (FineToneAnalysis, HeldPowerFallsAtOnceTheAverageHalvesFromTheSixteenthIdleTick)
{
    auto fine = std::make_unique<FineToneAnalysis>();
    auto tone = sine (440.0, 16384, 0.5);
    std::copy (tone.begin(), tone.end(), fine->samples.begin());
    fine->update (14);
    const int bin = juce::roundToInt (440.0 * 16384 / rate);
    const float fall = static_cast<float> (std::pow (10.0, -0.08));
    struct Row
    {
        int tick;
        bool averageHalves;
    };
    const Row table[] = { { 1, false }, { 2, false }, { 15, false }, { 16, true }, { 17, true }, { 30, true } };
    int done = 0;
    for (const auto& row : table)
    {
        float avg = 0.0f, held = 0.0f;
        while (done < row.tick)
        {
            avg = fine->averagePower (0, bin);
            held = fine->heldPower (0, bin);
            fine->tick();
            ++done;
        }
        EXPECT_NEAR (fine->heldPower (0, bin) / held, fall, 1e-5f) << "tick " << row.tick << ": held power falls 0.8 dB";
        EXPECT_NEAR (fine->averagePower (0, bin) / avg, row.averageHalves ? 0.5f : 1.0f, 1e-6f) << "tick " << row.tick;
    }
    for (int i = 0; i < 3000; ++i)
        fine->tick();
    EXPECT_EQ (fine->heldPower (0, bin), 1e-20f) << "held power never falls under the floor";
    EXPECT_EQ (fine->averagePower (0, bin), 0.0f);
}

TEST (FineToneAnalysis, ColumnsAboveHalfTheRateReadTheFloor)
{
    auto fine = std::make_unique<FineToneAnalysis>();
    noiseThenSilence (*fine, 0);
    fine->update (14);
    for (double r : { 32000.0, 48000.0 })
    {
        const auto c = read (*fine, 700.0, r);
        ASSERT_EQ (c.points, 700);
        for (int i = 0; i <= c.points; ++i)
        {
            const double f = FineToneAnalysis::columnHz (i, c.points, 700.0);
            if (f > r / 2.0)
            {
                EXPECT_EQ (c.level[static_cast<size_t> (i)], -200.0f) << f << " at " << r;
            }
            else if (f < r / 2.0 * 0.95)
            {
                EXPECT_GT (c.level[static_cast<size_t> (i)], -150.0f) << f << " at " << r;
            }
        }
    }
    EXPECT_EQ (read (*fine, 100.0).points, 256) << "at least 256 columns";
    EXPECT_EQ (read (*fine, 2000.0).points, 900) << "at most 900";
}

TEST (ToneAnalysis, TicksAndChangesOfResolutionAllocateNothing)
{
    if (! test::AllocationCounter::isActive())
        GTEST_SKIP() << "allocations are not counted in this build";
    auto analyser = std::make_unique<SpectrumAnalyser>();
    auto fine = std::make_unique<FineToneAnalysis>();
    auto tap = std::make_unique<Tap>();
    const auto tone = sine (440.0, 16384);
    std::vector<float> level (FineToneAnalysis::maxPoints + 1), held (FineToneAnalysis::maxPoints + 1);
    fine->readColumns (888.0, rate, level.data(), held.data());

    test::AllocationCounter counter;
    for (int order : { 11, 14, 12, 10, 11 })
    {
        tap->write (tone.data(), 16384, order, rate);
        analyser->pull (*tap, order);
        analyser->pull (*tap, order); // idle
    }
    tap->write (tone.data(), 16384, 14, rate);
    fine->pull (*tap, 14);
    fine->tick();
    fine->update (12);
    fine->readColumns (888.0, rate, level.data(), held.data()); // the geometry changes with the started bands
    EXPECT_EQ (counter.allocations(), 0u);
}
} // namespace tonewell
