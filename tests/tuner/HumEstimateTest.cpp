/*
 * Checks the mains hum estimate, a frequency and a mask of harmonics, on synthetic hum. Most cases
 * stream a signal through PolyphonicRun and read the analyzer's fields afterwards; the last one
 * writes the analyzer's decimated ring and counters by hand to reach exact stretch lengths.
 * Together they cover when an estimate is made, cleared or left alone.
 */
#include "PolyphonicRun.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tonewell;
using namespace tonewell::tuner;
using tonewell::test::PolyphonicRun;
using tonewell::test::SignalBuilder;

TEST (HumEstimate, MainsWithHarmonics)
{
    struct Case
    {
        const char* name;
        double mains;
        std::vector<int> harmonics;
        std::vector<double> levels;
        int tuningRow;
        // Bit h stands for harmonic h, so 1, 3 and 5 give 2 + 8 + 32 = 0x2a.
        uint32_t mask;
    };
    const Case cases[] = {
        { "60 Hz, odd harmonics", 60.0, { 1, 3, 5 }, { 0.01, 0.006, 0.004 }, 0, 0x2a },
        { "50 Hz, first three", 50.0, { 1, 2, 3 }, { 0.004, 0.01, 0.003 }, 0, 0x0e },
        { "59.9 Hz mains, 4th and 7th", 59.9, { 1, 4, 7 }, { 0.005, 0.003, 0.003 }, 0, 0x92 },
        // A bass tuning looks no higher than about 276 Hz: harmonics 6 to 8 are never searched.
        { "50 Hz on a bass", 50.0, { 1, 2, 3, 4, 5, 6, 7, 8 }, std::vector<double> (8, 0.004), 4, 0x3e },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SignalBuilder signal (48000, 2.2);
        signal.hum (c.mains, c.harmonics, c.levels).noise (1e-4);
        PolyphonicRun run (48000, c.tuningRow);
        run.play (signal.samples());
        // Tight enough to tell 59.9 Hz from a value rounded to 60.
        EXPECT_NEAR (run.analyzer->humEstimateHz, c.mains, 0.02);
        EXPECT_EQ (run.analyzer->humEstimateMask, c.mask);
    }
}

TEST (HumEstimate, UnsteadyOrLoudStretchesLeaveTheEstimate)
{
    {
        SCOPED_TRACE ("a level that rises 0.3 dB over the stretch");
        SignalBuilder signal (48000, 2.2);
        signal.hum (60.0, { 1, 3 }, { 0.01, 0.005 });
        // This edits the builder's own buffer, which play reads below.
        auto& x = const_cast<std::vector<float>&> (signal.samples());
        for (size_t i = 0; i < x.size(); ++i)
            x[i] *= (float) std::pow (10.0, 0.6 * (double) i / 48000.0 / 20.0); // 0.6 dB per second
        PolyphonicRun run (48000);
        run.play (signal.samples());
        EXPECT_EQ (run.analyzer->humEstimateHz, 0.0);
        EXPECT_GT (run.analyzer->lastHumCheckAt, 0u); // it did look
    }
    {
        SCOPED_TRACE ("a harmonic that fades while the rest holds");
        SignalBuilder signal (48000, 2.2);
        signal.hum (60.0, { 1, 2 }, { 0.01, 0.004 }).sine (180.0, 0.0015, 1.0).noise (1e-4);
        PolyphonicRun run (48000);
        run.play (signal.samples());
        EXPECT_NEAR (run.analyzer->humEstimateHz, 60.0, 0.02);
        // The fading tone at 180 Hz is the third harmonic; counting it would add bit 0x08 and give
        // 0x0e.
        EXPECT_EQ (run.analyzer->humEstimateMask, 0x06u);
    }
}

TEST (HumEstimate, SilenceClearsIt)
{
    SignalBuilder signal (48000, 4.0);
    signal.hum (60.0, { 1, 3 }, { 0.01, 0.005 });
    auto& x = const_cast<std::vector<float>&> (signal.samples());
    std::fill (x.begin() + 48000 * 2, x.end(), 0.0f);
    PolyphonicRun run (48000);
    double during = 0.0;
    test::playInto (*run.ring, signal.samples(), 48000, [&] (size_t at) {
        run.analyzer->pull (*run.ring);
        // Keeps the last estimate from before the silence, proving there was one to clear.
        if (at < 48000 * 2)
            during = run.analyzer->humEstimateHz;
    });
    EXPECT_NEAR (during, 60.0, 0.02);
    EXPECT_EQ (run.analyzer->humEstimateHz, 0.0);
    EXPECT_EQ (run.analyzer->humEstimateMask, 0u);
}

// Right after a pluck the stretch is too short (the pluck's first 100 ms and the newest
// 50 ms are left out, and 350 ms are needed), so the estimate is kept.
TEST (HumEstimate, NeedsAQuietStretch)
{
    auto a = std::make_unique<Analyzer>();
    a->prepare (48000);
    a->samplesRing.assign (Analyzer::ringSize, 0.0f);
    // The ring runs at 2400 samples per second, so one 60 Hz cycle takes 40 samples.
    for (int i = 0; i < Analyzer::ringSize; ++i)
        a->samplesRing[(size_t) i] = (float) (0.01 * std::sin (2.0 * M_PI * 60.0 * i / 2400.0));
    // A marker far from the 60 Hz in the ring: while it survives, no new estimate was stored.
    a->humEstimateHz = 42.0;

    a->sampleCount = 800; // 0.33 s of input
    a->estimateHum();
    EXPECT_EQ (a->humEstimateHz, 42.0);

    a->sampleCount = 5000;
    a->plucked = 1;
    a->onsetAt = 5000 - 1070; // 0.446 s ago
    a->estimateHum();
    EXPECT_EQ (a->humEstimateHz, 42.0);
    // The time of the check is recorded even though the stretch was too short.
    EXPECT_EQ (a->lastHumCheckAt, 5000u);

    a->onsetAt = 5000 - 1199; // just under 0.5 s ago
    a->estimateHum();
    EXPECT_EQ (a->humEstimateHz, 42.0);

    // Of these 1200 samples, 240 after the pluck and the newest 120 are dropped, leaving 840,
    // exactly 350 ms. With 1199 it was one sample short.
    a->onsetAt = 5000 - 1200;
    a->estimateHum();
    EXPECT_NEAR (a->humEstimateHz, 60.0, 0.05);
}
